// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainController.h"

#include "app/BuildConfig.h"
#include "app/HelpDocument.h"
#include "lists/FileLocations.h"
#include "lists/RowOperations.h"
#include "platform/Desktop.h"
#include "platform/VersionInfo.h"
#include "search/InactiveCheck.h"
#include "site/BrowserView.h"
#include "site/SubmitPage.h"

#include <QDir>

namespace {
constexpr int kEnter = 13;

const Folders& systemFolders()
{
    static const SystemFolders folders; // holds no state: one serves every window
    return folders;
}
} // namespace

MainController::MainController(Desktop& desktop, Network& network, BrowserView& view1, BrowserView& view2,
                               AppSettings settings, QObject* parent)
    : MainController(desktop, network, view1, view2, std::move(settings), systemFolders(), parent)
{}

MainController::MainController(Desktop& desktop, Network& network, BrowserView& view1, BrowserView& view2,
                               AppSettings settings, const Folders& folders, QObject* parent)
    : QObject(parent), desktop(desktop), network(network), currentListView(view1), newListView(view2),
      folders(folders), m_settings(std::move(settings))
{
    connectSubmitter();
    updateEngine.setUrl(m_settings.updateUrl);
    updateEngine.setUpdateKey(m_settings.updateKey);
    connectViews();
    connect(&listFiles, &ListFiles::statusMessage, this, &MainController::statusMessage);
}

// The run tells the window what to show; the window disables what would disturb it.
void MainController::connectSubmitter()
{
    connect(&m_submitter, &Submitter::runningChanged, this, &MainController::submittingChanged);
    // The Quick Finder adds to the active tab's list: not to the one a run owns.
    connect(&m_submitter, &Submitter::runningChanged, this, [this] {
        quickFinder.setAddAllowed(!runBlocks(m_activeTab == 0 ? Tab::CurrentList : Tab::NewList));
    });
    connect(&m_submitter, &Submitter::progressChanged, this, &MainController::runProgressed);
    connect(&m_submitter, &Submitter::statusChanged, this, &MainController::statusMessage);
    connect(&m_submitter, &Submitter::pausedForUser, this, &MainController::runPaused);
    m_submitter.setAnswerCopies(&m_answerCopies);
    // Each row of the list shows what the run did to it, as the run goes.
    connect(&m_submitter, &Submitter::rowFinished, this, [this](const Submitter::RowReport& row) {
        if (row.number == 0)
            return; // left out of the run: the row keeps the outcome it showed
        using Outcome = Submitter::RowReport::Outcome;
        static const QHash<Outcome, SubmissionAttempt::Outcome> stored = {
            {Outcome::Submitted, SubmissionAttempt::Outcome::Submitted},
            {Outcome::Failed, SubmissionAttempt::Outcome::Failed},
            {Outcome::Skipped, SubmissionAttempt::Outcome::Skipped},
            {Outcome::Unknown, SubmissionAttempt::Outcome::Unknown},
            {Outcome::Refused, SubmissionAttempt::Outcome::Refused}};
        m_outcomes.rowOutcome(row.carnivalRef, stored.value(row.outcome), QDateTime::currentDateTimeUtc(),
                              row.reason);
    });
    connect(&m_submitter, &Submitter::resumedByUser, this, &MainController::runResumed);
}

bool MainController::runBlocks(Tab tab) const
{
    return tab == Tab::CurrentList && m_submitter.isSubmitting();
}

QString MainController::submitPageAddress() const
{
    return SubmitPage::address(m_settings.site);
}

bool MainController::dispatch(const std::function<void()>& handler)
{
    return desktop.runReportingErrors(handler);
}

CarnivalList& MainController::quickFinderTarget()
{
    return m_activeTab == 0 ? currentList : newList;
}

void MainController::start()
{
    // An error stops start-up at its step; the window opens all the same.
    dispatch([this] {
        duplicateFound = false;
        if (!history.isOpen())
            openHistory();
        listFiles.openStartList(m_settings.listFile);
        currentListView.navigate(submitPageAddress());
        // The wizard runs modally before the window is first shown.
        if (updateEngine.isUpdatePending())
            updateWizard.showUpdateWizard();
        emit statusMessage(tr("Vorlix Pro Blog Carnival Submitter - Copyright (c) Vorlix Software. "
                              "License: GNU GPL 3 or later."));
    });
}

bool MainController::confirmClose()
{
    // The run ends before the question about unsaved lists: nothing is posted while it waits.
    m_submitter.endForClose();
    bool closing = false;
    dispatch([this, &closing] { closing = listFiles.offerToSaveChanges(); });
    return closing;
}

void MainController::close()
{
    m_submitter.stopForClose();
    rememberPostDetails();
    dispatch([this] { saveState(); });
}

void MainController::openHistory(const QString& path)
{
    history.open(path.isEmpty() ? SqliteSubmissionHistory::defaultPath() : path);
    m_answerCopies = AnswerCopies(AnswerCopies::folderBeside(history.path()),
                                  AnswerCopies::keptRunsSetting(FileLocations(folders).settingsFile()));
    m_outcomes.refresh();
    if (!history.problem().isEmpty())
        desktop.showMessage(history.problem());
}

void MainController::keyTyped(int character)
{
    // Enter is the Auto Submit button, its checks included.
    if (character == kEnter && m_activeTab == 0)
        autoSubmit();
}

void MainController::helpKeyPressed()
{
    desktop.showMessage(tr("F1 Pressed"));
    openHelp();
}

void MainController::tabChanged(int tab)
{
    m_activeTab = tab;
    // Without the keyboard focus at start (focus stealing prevented), the tab is first shown blank.
    if (tab == 1)
        loadSecondView();
    quickFinder.setAddTarget(tab == 0 ? Tab::CurrentList : Tab::NewList);
    quickFinder.setAddAllowed(!runBlocks(tab == 0 ? Tab::CurrentList : Tab::NewList));
}

void MainController::tabsFocused()
{
    loadSecondView();
}

void MainController::loadSecondView()
{
    if (m_secondViewNavigated)
        return;
    m_secondViewNavigated = true;
    newListView.navigate(submitPageAddress());
}

// An opened list sets the form to its first row, as selecting that row does.
void MainController::openList()
{
    if (runBlocks(Tab::CurrentList))
        return;
    if (listFiles.openList() && !currentList.isBlankRow(currentList.currentRow()))
        selectionChanged(Tab::CurrentList);
}

void MainController::openListFile(const QString& path)
{
    if (runBlocks(Tab::CurrentList))
        return;
    if (listFiles.openListFile(path) && !currentList.isBlankRow(currentList.currentRow()))
        selectionChanged(Tab::CurrentList);
}

void MainController::saveActiveList()
{
    m_activeTab == 0 ? listFiles.saveCurrentList() : listFiles.saveNewList();
}

void MainController::saveActiveListAs()
{
    m_activeTab == 0 ? listFiles.saveCurrentListAs() : listFiles.saveNewListAs();
}

// Only the form's own fields are the post's details; a page that cannot be read keeps what was.
void MainController::rememberPostDetails()
{
    try {
        if (currentListView.url() == submitPageAddress())
            postDetails.remember(currentListView);
    } catch (const PageError&) {
    }
    showPostOutcomes();
}

// The list's outcome column follows the post the form names.
void MainController::showPostOutcomes()
{
    try {
        if (currentListView.url() == submitPageAddress())
            m_outcomes.setPermalink(
                currentListView.fieldValue(QString::fromLatin1(SubmitPage::kPermalinkField)));
    } catch (const PageError&) {
    }
}

void MainController::firstViewLoaded()
{
    // During a run the page is the run's: it writes the form itself, and nothing else may meanwhile.
    if (m_submitter.isSubmitting())
        return;
    pageLoaded(Tab::CurrentList);
    if (currentListView.url() != submitPageAddress())
        return;
    postDetails.pageLoaded(currentListView);
    showPostOutcomes();
    // The list opened at start has its first row selected: the form shows that row, as after Open List.
    if (!m_startRowShown) {
        m_startRowShown = true;
        if (!currentList.isBlankRow(currentList.currentRow()))
            selectionChanged(Tab::CurrentList);
    }
}

void MainController::refreshPage(Tab tab)
{
    if (runBlocks(tab))
        return;
    if (tab == Tab::CurrentList)
        rememberPostDetails();
    m_page.refresh(formTab(tab));
}

void MainController::resetPage(Tab tab)
{
    if (runBlocks(tab))
        return;
    if (tab == Tab::CurrentList)
        rememberPostDetails();
    m_page.reset(formTab(tab));
}

void MainController::deleteRow(Tab tab)
{
    if (runBlocks(tab))
        return;
    const FormTab& form = formTab(tab);
    CarnivalList& grid = form.grid;
    if (grid.isEmptyList())
        return;
    deleteGridRow(grid, grid.currentRow());
    if (tab == Tab::NewList) {
        // The new list keeps the form on the row that takes the deleted one's place.
        if (grid.rows() > 1)
            grid.setCurrentRow(grid.rows() - 2);
        setCarnival(grid.cell(Column::CarnivalRef, grid.currentRow()), form.view);
    }
}

void MainController::clearList(Tab tab)
{
    if (runBlocks(tab))
        return;
    const FormTab& form = formTab(tab);
    if (form.grid.rows() == 1)
        return;
    if (!desktop.askYesNo(QStringLiteral("Vorlix Pro"),
                          tr("Are you sure you want to clear the list?\n\n"
                             "Changes are not permanent until you click \"Save\""),
                          Desktop::Icon::Warning))
        return;
    clearAllRows(form.grid);
}

void MainController::checkInactives()
{
    if (runBlocks(Tab::CurrentList))
        return;
    InactiveCheck(desktop, m_page, currentListView, currentList).checkInactives();
}

void MainController::openHelp()
{
    const QString path = HelpDocument::find(folders);
    if (!path.isEmpty()) {
        if (!desktop.openDocument(path))
            desktop.showMessage(tr("No program could open the help document.\n\nOpen it by hand:\n") +
                                QDir::toNativeSeparators(path));
    } else
        desktop.showMessage(
            tr("The VorlixPro help file does not exist\r\nYou may need to reinstall VorlixPro"));
}

void MainController::openLink(const QString& address)
{
    if (!desktop.openDocument(address))
        desktop.showMessage(tr("No web browser could open the page.\n\nOpen this address by hand:\n") +
                            address);
}

void MainController::openFaqs()
{
    openLink(QString::fromLatin1(BuildConfig::kMakerSite) + QStringLiteral("/VorlixPro/faqs.php"));
}

void MainController::openVideoTutorial()
{
    openLink(QString::fromLatin1(BuildConfig::kMakerSite) + QStringLiteral("/VorlixPro/Tutorial.php"));
}

void MainController::openTestimonialPage()
{
    openLink(QString::fromLatin1(BuildConfig::kMakerSite) +
             QStringLiteral("/VorlixPro/SubmitTestimonial.php"));
}

void MainController::openBlog()
{
    openLink(QString::fromLatin1(BuildConfig::kBlogUrl));
}

QString MainController::aboutVersionText() const
{
    return tr("Version ") + appVersion(m_settings.executable);
}

// --- The two tabs' views of the form. ---

FormTab MainController::firstTab()
{
    return FormTab{
        .view = currentListView,
        .grid = currentList,
        .noDocumentError = tr("Couldn't convert the EmbeddedWB1.Document to an IHTMLDocument2"),
        .addErrorCoversChecks = false,
        .selectionNavigatesBack = true,
        .addFocusSkipsOnlyCarnival = true,
    };
}

FormTab MainController::secondTab()
{
    return FormTab{
        .view = newListView,
        .grid = newList,
        .noDocumentError = tr("Couldn't convert the WebBrowser2.Document to an IHTMLDocument2"),
        .addErrorCoversChecks = true,
        .selectionNavigatesBack = false,
        .addFocusSkipsOnlyCarnival = false,
    };
}

void MainController::navigationStateChanged(Tab tab, int command, bool enable)
{
    NavigationState& state = m_navigation[tab == Tab::CurrentList ? 0 : 1];
    const NavigationState after = PageAccess::navigationAfter(formTab(tab), state, command, enable);
    if (after == state)
        return;
    state = after;
    emit navigationChanged(tab, state);
}

// The views' events run as handlers: an error they do not trap reaches the general error report.
void MainController::connectViews()
{
    connect(&currentListView, &BrowserView::pageLoaded, this,
            [this] { dispatch([this] { firstViewLoaded(); }); });
    connect(&newListView, &BrowserView::pageLoaded, this,
            [this] { dispatch([this] { pageLoaded(Tab::NewList); }); });
    connect(&currentListView, &BrowserView::navigationStateChanged, this, [this](int command, bool enable) {
        dispatch([=, this] { navigationStateChanged(Tab::CurrentList, command, enable); });
    });
    connect(&newListView, &BrowserView::navigationStateChanged, this, [this](int command, bool enable) {
        dispatch([=, this] { navigationStateChanged(Tab::NewList, command, enable); });
    });
    m_pagePosts.setProfileSource([this] { return m_submitter.profile(); });
    // A post sent from the page shows in the list as a run's row does.
    connect(&m_pagePosts, &PageSubmissionRecorder::recorded, this, [this](const SubmissionAttempt& attempt) {
        m_outcomes.setPermalink(attempt.permalink);
        m_outcomes.refresh();
    });
}
