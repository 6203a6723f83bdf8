// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateWizardController.h"

#include "platform/Desktop.h"
#include "update/UpdateEngine.h"
#include "update/UpdateJob.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <utility>

using Stage = UpdateWizardController::Stage;

// Finds a stage's row by using the enum value as an index, so the rows must stay in the enum's
// order; the assert below checks only the count. For example, Stage::Checking is 2, and rows[2]
// keeps the page and offers no button, but it marks the stage as working and shows the hourglass.
const UpdateWizardController::StageRow& UpdateWizardController::stageTable(Stage stage)
{
    // stage, page shown on entry, button offered, engine works, hourglass
    static const StageRow rows[] = {
        {Stage::Welcome, WizardPage::Start, std::nullopt, false, false},
        {Stage::Pausing, WizardPage::Version, std::nullopt, true, false},
        {Stage::Checking, std::nullopt, std::nullopt, true, true},
        {Stage::VersionShown, WizardPage::Version, WizardButton::GetUpdate, false, false},
        {Stage::FetchingNotes, std::nullopt, std::nullopt, true, true},
        {Stage::NotesShown, WizardPage::WhatsNew, WizardButton::WhatsNewNext, false, false},
        {Stage::FetchingAgreement, std::nullopt, std::nullopt, true, true},
        {Stage::AgreementShown, WizardPage::Agreement, std::nullopt, false, false},
        {Stage::ComponentsShown, WizardPage::Components, WizardButton::ComponentsNext, false, false},
        {Stage::Downloading, WizardPage::Download, WizardButton::Cancel, true, true},
        {Stage::Ended, WizardPage::End, WizardButton::Restart, false, false},
        {Stage::Closed, std::nullopt, std::nullopt, false, false},
    };
    // Adding a stage without adding its row fails to compile here, because there must be one row
    // for each enumerator up to Closed.
    static_assert(std::size(rows) == std::size_t(Stage::Closed) + 1);
    return rows[static_cast<int>(stage)];
}

// The ReleaseInstaller is built over the same engine, so both see one file list, one cancel flag
// and one connection.
UpdateWizardController::UpdateWizardController(UpdateEngine& engine, const UpdateWizardTexts& language,
                                               bool autoStart, QObject* parent)
    : QObject(parent), m_engine(engine), m_release(engine), m_desktop(engine.desktop()), m_texts(language),
      m_autoStart(autoStart)
{
    // Single shot, so each automatic start runs pauseEnded exactly once.
    m_pause.setSingleShot(true);
    // The timeout goes through dispatch, so an exception thrown by beginCheck is shown as a
    // message and does not escape into the event loop.
    connect(&m_pause, &QTimer::timeout, this, [this] { dispatch([this] { pauseEnded(); }); });
    // Progress comes straight from the engine while a download runs; showProgress drops it once
    // the wizard is closed.
    connect(&m_engine, &UpdateEngine::fileProgressed, this, &UpdateWizardController::showProgress);
}

UpdateWizardController::~UpdateWizardController() = default;

bool UpdateWizardController::isWorking() const
{
    // The Pausing row also counts as working, but mayClose handles Pausing before it asks this.
    return stageTable(m_stage).working;
}

bool UpdateWizardController::isCancelRequested() const
{
    return m_engine.isCancelled();
}

// Only std::exception is trapped. The stage stays whatever it was when the handler threw, so a
// step's continuation that fails midway leaves the wizard on that stage.
void UpdateWizardController::dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        m_desktop.showMessage(QString::fromStdString(error.what()));
    }
}

void UpdateWizardController::applyTexts()
{
    m_view->setTexts(m_texts);
}

// The stage is set first and stageChanged is emitted last, after the view is updated. A row
// without a page keeps the current page. Busy is always taken from the row, so entering a waiting
// stage clears the hourglass. This only enables buttons and never disables them; the handlers
// disable them.
void UpdateWizardController::enter(Stage stage)
{
    m_stage = stage;
    const StageRow& row = stageTable(stage);
    if (row.page)
        m_view->showPage(*row.page);
    if (row.offered) {
        m_view->setButtonEnabled(*row.offered, true);
        m_view->focusButton(*row.offered);
    }
    m_view->setBusy(row.busy);
    emit stageChanged(stage);
}

// The job is connected before enter and start, so the working stage is already set while the work
// runs and its finished signal cannot be missed. Its result reaches stepFinished through dispatch.
void UpdateWizardController::runStep(Stage stage, std::function<bool(UpdateEngine&)> work)
{
    m_job = std::make_unique<UpdateJob>(m_engine, std::move(work));
    connect(m_job.get(), &UpdateJob::finished, this,
            [this](bool succeeded) { dispatch([this, succeeded] { stepFinished(succeeded); }); });
    enter(stage);
    m_job->start();
}

// After release, m_job is empty, so cancelClicked does nothing between steps. The stage is still
// the working stage that runStep entered, and it selects the continuation below.
void UpdateWizardController::stepFinished(bool succeeded)
{
    // The job is the sender: it goes once its signal has been delivered.
    m_job.release()->deleteLater();
    // A close that was held back during a step takes effect here. Downloading is the exception:
    // downloaded() first runs the post-download actions and then closes, because m_closePending is
    // set.
    if (m_closePending && m_stage != Stage::Downloading) {
        closeWizard();
        return;
    }
    switch (m_stage) {
    case Stage::Checking:
        checked(succeeded);
        break;
    case Stage::FetchingNotes:
        notesFetched();
        break;
    case Stage::FetchingAgreement:
        agreementFetched();
        break;
    case Stage::Downloading:
        downloaded(succeeded);
        break;
    default:
        break;
    }
}

// GetUpdate and AgreementNext start disabled. VersionShown enables GetUpdate when it is entered.
// AgreementNext is offered by no row, and only agreementChosen enables it.
void UpdateWizardController::start()
{
    enter(Stage::Welcome);
    m_view->setButtonEnabled(WizardButton::GetUpdate, false);
    m_view->setButtonEnabled(WizardButton::AgreementNext, false);
    m_engine.setCancelled(false);
}

// Only the first activation starts the check: coming back to the dialog from another window
// must not start it again in the middle of a later page or a download.
void UpdateWizardController::activated()
{
    // m_activated is set before the auto-start test, so without auto start a later activation does
    // not move the focus back to Start.
    if (m_activated || isClosed())
        return;
    m_activated = true;
    m_view->focusButton(WizardButton::Start);
    if (!m_autoStart)
        return;
    // Pausing shows the Version page and counts as working, but shows no hourglass.
    enter(Stage::Pausing);
    m_pause.start(m_pauseMs);
}

void UpdateWizardController::pauseEnded()
{
    // A timeout that arrives after the stage has moved on, for example after a close, does
    // nothing.
    if (m_stage == Stage::Pausing)
        beginCheck();
}

// During a step this answers false and sets m_closePending; stepFinished later calls closeWizard,
// which closes the dialog. During the pause the timer is stopped, so no check starts. The stage
// becomes Closed without enter, so the view, which is already closing, is not touched.
bool UpdateWizardController::mayClose()
{
    if (m_stage == Stage::Pausing)
        m_pause.stop();
    else if (isWorking()) {
        m_closePending = true;
        return false;
    }
    m_engine.closeInternetConnection();
    m_stage = Stage::Closed;
    emit stageChanged(m_stage);
    return true;
}

// Goes through enter, so stageChanged fires and the hourglass is cleared before the dialog is
// asked to close.
void UpdateWizardController::closeWizard()
{
    m_engine.closeInternetConnection();
    enter(Stage::Closed);
    m_view->closeDialog();
}

void UpdateWizardController::startClicked()
{
    if (m_stage == Stage::Welcome)
        beginCheck();
}

// Opening the connection runs within this call, with the hourglass shown only around it. Any
// result other than Connected ends the wizard without a check.
void UpdateWizardController::beginCheck()
{
    m_view->setButtonEnabled(WizardButton::Start, false);
    m_view->setButtonEnabled(WizardButton::GetUpdate, false);
    m_view->setBusy(true);
    const bool connected = m_engine.openInternetConnection() == ConnectionOpen::Connected;
    m_view->setBusy(false);
    if (!connected) {
        closeWizard();
        return;
    }
    m_engine.setConnectionErrors(ConnectionErrors::Silent);
    // fetchControlFile's result becomes the flag that checked receives.
    runStep(Stage::Checking, [](UpdateEngine& engine) { return engine.fetchControlFile(); });
}

void UpdateWizardController::checked(bool fetched)
{
    // This is the text when the fetch fails: the verification message if the control file was not
    // verified, otherwise two lines that together say no connection or no update.
    QString text = m_engine.isControlFileUnverified()
                       ? m_texts.NotVerified
                       : m_texts.CannotConnect + u'\n' + m_texts.NoUpdateOnServer;
    m_offered = false;
    if (fetched) {
        const UpdateVerdict verdict = m_engine.evaluateUpdate();
        // A refusal is tested before the verdict, so its text wins even when m_offered is true.
        m_offered = verdict != UpdateVerdict::NoUpdate;
        if (m_engine.refusal() == ReleaseRefusal::Older)
            text = m_texts.OlderRelease;
        else if (m_engine.refusal() == ReleaseRefusal::Expired)
            text = m_texts.ExpiredRelease;
        else if (verdict == UpdateVerdict::NoUpdate)
            text = m_texts.NoNewVersionAvail;
        else if (verdict == UpdateVerdict::NewerByDate || verdict == UpdateVerdict::NewerByVersion)
            text = versionText(verdict == UpdateVerdict::NewerByDate);
        else
            text = m_texts.NewVersionAvail;
    }
    m_view->setVersionInfo(text);
    // When nothing is offered the button reads Exit, and getUpdateClicked then closes the wizard.
    m_view->setButtonText(WizardButton::GetUpdate, m_offered ? m_texts.GetUpdateButton : m_texts.ExitButton);
    enter(Stage::VersionShown);
}

// Builds "New version found :", then a "Current version : …" line and a "New version : …" line, a
// blank line and the description. When compared by date, both values are short-format dates, and
// the release time in long format is added only when it is not midnight. For example, a 14:30
// release shows the date and the time, and a 00:00 release shows the date alone.
QString UpdateWizardController::versionText(bool byDate) const
{
    const QLocale locale;
    QString current = m_engine.localVersionText();
    QString offered = m_engine.newVersionText();
    if (byDate) {
        current = locale.toString(m_engine.installedDate().date(), QLocale::ShortFormat);
        offered = locale.toString(m_engine.releaseDate().date(), QLocale::ShortFormat);
        if (m_engine.releaseDate().time() != QTime(0, 0))
            offered += u' ' + locale.toString(m_engine.releaseDate().time(), QLocale::LongFormat);
    }
    return m_texts.NewVersionFound + QStringLiteral(" :\n") + m_texts.CurrentVersion + QStringLiteral(" : ") +
           current + u'\n' + m_texts.NewVersion + QStringLiteral(" : ") + offered + QStringLiteral("\n\n") +
           m_engine.updateDescription();
}

// The fetched notes go into m_notes inside the step. notesFetched tests m_notes itself, so the
// step's success flag is not used.
void UpdateWizardController::getUpdateClicked()
{
    if (m_stage != Stage::VersionShown)
        return;
    m_view->setButtonEnabled(WizardButton::GetUpdate, false);
    if (!m_offered || !m_release.runPreDownloadActions()) {
        closeWizard();
        return;
    }
    runStep(Stage::FetchingNotes, [this](UpdateEngine&) {
        m_notes = m_release.fetchWhatsNewText();
        return !m_notes.isEmpty();
    });
}

// Without notes the What's new page is skipped and the agreement is fetched at once.
void UpdateWizardController::notesFetched()
{
    if (m_notes.isEmpty()) {
        fetchAgreement();
        return;
    }
    m_view->setReleaseNotes(m_notes);
    enter(Stage::NotesShown);
}

void UpdateWizardController::whatsNewNextClicked()
{
    if (m_stage == Stage::NotesShown)
        fetchAgreement();
}

void UpdateWizardController::fetchAgreement()
{
    runStep(Stage::FetchingAgreement, [this](UpdateEngine&) {
        m_agreement = m_release.fetchAgreementText();
        return !m_agreement.isEmpty();
    });
}

// Without an agreement the components page ticks every item and reports an empty file list.
void UpdateWizardController::agreementFetched()
{
    if (m_agreement.isEmpty()) {
        chooseComponents(false);
        return;
    }
    m_view->setAgreement(m_agreement);
    enter(Stage::AgreementShown);
}

// m_accepted stays empty until the first choice, so agreementNextClicked ignores Next until then.
void UpdateWizardController::agreementChosen(bool accepted)
{
    if (m_stage != Stage::AgreementShown)
        return;
    m_accepted = accepted;
    m_view->setButtonEnabled(WizardButton::AgreementNext, true);
    m_view->setButtonText(WizardButton::AgreementNext, accepted ? m_texts.NextButton : m_texts.ExitButton);
}

void UpdateWizardController::agreementNextClicked()
{
    if (m_stage != Stage::AgreementShown || !m_accepted)
        return;
    if (*m_accepted)
        chooseComponents(true);
    else
        closeWizard();
}

// After an agreement the control file's preselection decides the ticks, and an empty list goes
// straight to the downloads; otherwise every item is ticked and an empty list is reported.
void UpdateWizardController::chooseComponents(bool afterAgreement)
{
    // The list is loaded and then filtered before any item is shown.
    m_engine.loadFileList();
    m_engine.filterFileList();
    fillComponentList(afterAgreement);
    // Only the path without an agreement reports an empty file list.
    if (!afterAgreement && m_engine.fileList().isEmpty()) {
        m_desktop.showMessage(m_texts.NoFilesFound);
        closeWizard();
        return;
    }
    // This is empty when there are no files or every file is hidden. After an agreement that also
    // holds for an empty list, which then goes straight to startDownloads.
    if (m_componentFiles.isEmpty()) {
        startDownloads();
        return;
    }
    enter(Stage::ComponentsShown);
}

// A mandatory file is always ticked: it could not be ticked again by the user.
void UpdateWizardController::fillComponentList(bool tickByPreselect)
{
    // items and m_componentFiles grow together, so item k belongs to file m_componentFiles[k]. For
    // example, files [hidden A, B, C] give m_componentFiles [1, 2]. The third value is false only
    // for mandatory files.
    QList<WizardComponent> items;
    m_componentFiles.clear();
    const QList<UpdateFileEntry>& files = m_engine.fileList().items;
    for (int i = 0; i < files.size(); ++i) {
        const UpdateFileEntry& file = files[i];
        if (file.Hidden)
            continue;
        items.append(
            {file.Description, !tickByPreselect || file.Preselect || file.Mandatory, !file.Mandatory});
        m_componentFiles.append(i);
    }
    m_view->setComponents(items);
}

void UpdateWizardController::componentsNextClicked()
{
    if (m_stage != Stage::ComponentsShown)
        return;
    // Every file is selected first, so hidden files, which have no item, are always kept. Unticked
    // non-mandatory items are then deselected, and removeIf shrinks the engine's list. For
    // example, with m_componentFiles [1, 2] and item 0 unticked, file 1 is dropped. A mandatory
    // file stays even if its item reads unticked.
    QList<UpdateFileEntry>& files = m_engine.fileList().items;
    for (UpdateFileEntry& file : files)
        file.Selected = true;
    for (int item = 0; item < m_componentFiles.size(); ++item) {
        UpdateFileEntry& file = files[m_componentFiles[item]];
        if (!file.Mandatory && !m_view->isComponentTicked(item))
            file.Selected = false;
    }
    files.removeIf([](const UpdateFileEntry& file) { return !file.Selected; });
    // The saved positions refer to the list before removeIf, so they are dropped.
    m_componentFiles.clear();
    if (files.isEmpty()) {
        m_desktop.showMessage(m_texts.NoFilesFound);
        closeWizard();
        return;
    }
    startDownloads();
}

void UpdateWizardController::startDownloads()
{
    // The bars are reset before the step so that no values from an earlier transfer show.
    m_view->setFileProgress(QString(), 0, 0);
    m_view->setTotalProgress(0, 0);
    runStep(Stage::Downloading, [this](UpdateEngine&) { return m_release.downloadFileList(); });
}

void UpdateWizardController::downloaded(bool succeeded)
{
    // The Downloading row showed the hourglass; this clears it before any message.
    m_view->setBusy(false);
    if (!succeeded) {
        // A failure is turned into a cancel, so the test below closes the wizard after the
        // post-download actions.
        m_engine.setCancelled(true);
        m_desktop.showMessage(m_texts.FailedDownload);
    }
    // Runs on success, failure and cancel alike.
    m_release.runPostDownloadActions();
    if (m_closePending || m_engine.isCancelled()) {
        closeWizard();
        return;
    }
    // On success the connection is closed here; on the other paths closeWizard closes it.
    m_engine.closeInternetConnection();
    showEndPage();
}

void UpdateWizardController::showEndPage()
{
    const bool restart = m_engine.isRestartNeeded();
    m_view->setButtonText(WizardButton::Restart, restart ? m_texts.RestartButton : m_texts.ExitButton);
    m_view->setRestartInfo(restart ? m_texts.RestartInfo : QString());
    enter(Stage::Ended);
}

void UpdateWizardController::restartClicked()
{
    if (m_stage != Stage::Ended)
        return;
    // When a restart is needed the wizard stays on the Ended stage and the engine restarts the
    // program through the updater.
    if (m_engine.isRestartNeeded())
        m_engine.restartThroughUpdater();
    else
        closeWizard();
}

void UpdateWizardController::cancelClicked()
{
    // Acts only while a step runs, because m_job is empty at every other time.
    if (m_job)
        m_job->cancel();
}

void UpdateWizardController::showProgress(const TransferProgress& progress)
{
    if (isClosed())
        return;
    // Only the last part of the file's path is shown.
    m_view->setFileProgress(QFileInfo(progress.fileName).fileName(), progress.size, progress.received);
    m_view->setTotalProgress(progress.releaseSize, progress.releaseReceived);
}

void UpdateWizardController::viewNotesInEditor()
{
    viewInNotepad(m_notes, QStringLiteral("whatsnew.txt"));
}

void UpdateWizardController::viewAgreementInEditor()
{
    viewInNotepad(m_agreement, QStringLiteral("eula.txt"));
}

// Writes each line as UTF-8 followed by a newline to tempFolder() + fileName, with no separator
// added. For example, lines "a" and "b" give "a\nb\n". Text mode writes the platform's line ends.
// If the file cannot be opened or the write is short, nothing is opened and no message is shown.
void UpdateWizardController::viewInNotepad(const QStringList& lines, const QString& fileName)
{
    const QString path = m_engine.tempFolder() + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (written)
        m_desktop.openDocument(path);
}
