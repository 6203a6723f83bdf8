// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/HeadlessSubmit.h"

#include "gui/EndingSignalWatcher.h"

#include "gui/WebEngineBrowserView.h"
#include "lists/CarnivalList.h"
#include "lists/FileLocations.h"
#include "lists/ListFile.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Network.h"
#include "site/AnswerCopies.h"
#include "site/FormTab.h"
#include "site/PageAccess.h"
#include "site/Permalink.h"
#include "site/PostDetails.h"
#include "site/ScratchValues.h"
#include "site/SqliteSubmissionHistory.h"
#include "site/SubmitPage.h"
#include "site/Submitter.h"

#include <QCoreApplication>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {
// This is how long the form page may take to load before the run ends as bad input.
constexpr int kFormTimeoutMs = 60000;

/// The desktop of a run without a window: messages are kept for the report, the starting question
/// is answered for the user (skip what was done, unless resubmitting), nothing is ever typed.
class HeadlessDesktop final : public Desktop
{
public:
    explicit HeadlessDesktop(bool resubmit) : m_resubmit(resubmit) {}

    QStringList messages;
    // Only the first ending signal is recorded. runEnded turns it into exit code 128 + number, so
    // a signal numbered 15 gives 143.
    int endedBy = 0; // the signal that ends the run as Esc does; 0: none

    void showMessage(const QString& text) override { messages.append(text); }
    // Every yes/no question is answered Yes, whatever its text or icon.
    bool askYesNo(const QString&, const QString&, Icon) override { return true; }
    Answer ask(const QString&, const QString&, const QList<Answer>& buttons) override
    {
        // With a skip offered (Yes/No/Cancel): Yes skips, No sends again. Otherwise Yes starts (a
        // history started anew is only asked about after --resubmit allowed it).
        if (buttons.contains(Answer::Cancel))
            return m_resubmit ? Answer::No : Answer::Yes;
        return Answer::Yes;
    }
    // File dialogs yield empty names, documents are never opened, and HTML dialogs are dropped.
    QString openFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    void showHtmlDialog(const QString&) override {}

private:
    bool m_resubmit;
};

// stop prints one prefixed line to err and returns the code unchanged, so that callers can write
// return stop(...).
int stop(std::FILE* err, const QString& reason, int code)
{
    std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(reason));
    return code;
}

int badInput(std::FILE* err, const QString& reason)
{
    return stop(err, reason, kBadInput);
}

// Failed, unknown and refused rows carry their reason in parentheses. An enum value outside the
// cases yields an empty text.
QString outcomeText(const Submitter::RowReport& row)
{
    switch (row.outcome) {
    case Submitter::RowReport::Outcome::Submitted:
        return QStringLiteral("submitted");
    case Submitter::RowReport::Outcome::Failed:
        return QStringLiteral("failed (%1)").arg(row.reason);
    case Submitter::RowReport::Outcome::Unknown:
        return QStringLiteral("unknown (%1)").arg(row.reason);
    case Submitter::RowReport::Outcome::Refused:
        return QStringLiteral("refused (%1)").arg(row.reason);
    case Submitter::RowReport::Outcome::Skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

// Paragraph breaks are replaced first, because replacing single newlines first would leave no
// "\n\n" to find. For example, "A\n\nB\nC" becomes "A: B C".
QString oneLine(QString text)
{
    return text.replace(QStringLiteral("\n\n"), QStringLiteral(": "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A reason whose paragraphs are whole sentences, as one line.
QString sentences(QString text)
{
    // Single newlines are left untouched; only paragraph breaks become spaces.
    return text.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
}
} // namespace

/// What a run without a window works with, from the list to the run.
struct HeadlessSubmit::Parts
{
    // The members are destroyed in reverse order, so page, submitter and copies, which prepare
    // builds over the members declared before them, go before those members do.
    explicit Parts(bool resubmit) : desktop(resubmit) {}
    CarnivalList grid;
    HeadlessDesktop desktop;
    SystemNetwork network;
    ScratchValues scratch;
    SqliteSubmissionHistory history;
    WebEngineBrowserView view;
    std::unique_ptr<PageAccess> page;
    std::unique_ptr<Submitter> submitter;
    std::unique_ptr<AnswerCopies> copies;
    // Handlers are installed as soon as Parts is made and restored when it is destroyed.
    EndingSignalWatcher endingSignals;
    QTimer formTimeout;
    // listed counts distinct non-empty refs. number counts the rows finished so far and is printed
    // as number/listed.
    int listed = 0;
    int number = 0;
    // terminal records whether err is a terminal. progressShown records that a progress line
    // without a newline is currently on err.
    bool terminal = false;
    bool progressShown = false;
};

// The constructor only stores the options and streams. Nothing happens until start().
HeadlessSubmit::HeadlessSubmit(const HeadlessSubmitOptions& options, std::FILE* out, std::FILE* err,
                               QObject* parent)
    : QObject(parent), m_options(options), m_out(out), m_err(err)
{}

HeadlessSubmit::~HeadlessSubmit() = default;

// Only the first call counts, so its code is the one reported, even if a timeout or signal ends
// the run again later.
void HeadlessSubmit::end(int code)
{
    if (m_ended)
        return;
    m_ended = true;
    m_code = code;
    // Always from the event loop: a caller that waits for finished must not miss an early end.
    QMetaObject::invokeMethod(
        this, [this] { emit finished(m_code); }, Qt::QueuedConnection);
}

// prepare returns -1 when everything is ready, and an exit code otherwise.
void HeadlessSubmit::start()
{
    if (const int code = prepare(); code >= 0) {
        end(code);
        return;
    }
    // The form, then the post's fields, then the run; each step waits in the event loop.
    Parts& parts = *m_parts;
    parts.formTimeout.setSingleShot(true);
    // A timeout gives the same message as a failed load.
    connect(&parts.formTimeout, &QTimer::timeout, this, [this] {
        end(badInput(m_err,
                     QStringLiteral("the directory at %1 is out of reach").arg(m_parts->page->address())));
    });
    // The connection is kept so that formLoaded can drop it, which stops later page loads during
    // the run from entering formLoaded again.
    m_formLoad = connect(&parts.view, &BrowserView::loadFinished, this, [this](bool ok) { formLoaded(ok); });
    parts.formTimeout.start(kFormTimeoutMs);
    parts.view.navigate(parts.page->address());
}

int HeadlessSubmit::prepare()
{
    const HeadlessSubmitOptions& options = m_options;
    std::FILE* err = m_err;
    // A permalink of only whitespace counts as missing.
    if (options.permalink.trimmed().isEmpty())
        return badInput(err, QStringLiteral("no permalink: give --permalink URL"));
    if (!Permalink::isAcceptable(options.permalink))
        return badInput(err, QStringLiteral("--permalink \"%1\" is not an http:// or https:// address")
                                 .arg(options.permalink));
    // Parts, and with it the signal handlers, is created only after the permalink checks pass.
    m_parts = std::make_unique<Parts>(options.resubmit);
    CarnivalList& grid = m_parts->grid;
    try {
        // A result of 0 is reported as a list with no carnival. Any exception from reading the
        // file becomes a bad-input message.
        if (loadFile(options.listFile, ListFile::kDelimiter, grid) == 0)
            return badInput(err, QStringLiteral("the list %1 holds no carnival").arg(options.listFile));
    } catch (const std::exception& error) {
        return badInput(err, QString::fromUtf8(error.what()));
    }
    // Rows with an empty ref are skipped, and each repeat of a ref adds one. For refs a, b, a, a:
    // listed is 2 and listedTwice is 2.
    QSet<QString> carnivals;
    int listedTwice = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        const QString ref = grid.cell(Column::CarnivalRef, row);
        if (ref.isEmpty())
            continue;
        listedTwice += carnivals.contains(ref) ? 1 : 0;
        carnivals.insert(ref);
    }
    const int listed = static_cast<int>(carnivals.size());
    m_parts->listed = listed;
    if (listed == 0)
        return badInput(err, QStringLiteral("the list %1 holds no carnival").arg(options.listFile));
    // More distinct carnivals than kLongRun require --yes.
    if (listed > Submitter::kLongRun && !options.yes)
        return badInput(
            err, QStringLiteral("the list holds %1 carnivals, more than %2: give --yes to submit to all")
                     .arg(listed)
                     .arg(Submitter::kLongRun));
    // The line ends with " is" for one repeat and "s are" for more.
    if (listedTwice > 0)
        std::fprintf(err, "vorlix-pro --submit: %d carnival%s listed more than once: each is sent once\n",
                     listedTwice, listedTwice == 1 ? " is" : "s are");
    // As the window shows a loaded list: a blank row after the last carnival.
    if (!grid.isBlankRow(grid.rows() - 1))
        grid.setRows(grid.rows() + 1);

    // --history chooses the file; without it, the default path is used.
    SqliteSubmissionHistory& history = m_parts->history;
    history.open(options.historyFile.isEmpty() ? SqliteSubmissionHistory::defaultPath()
                                               : options.historyFile);
    // A history that did not open ends the run with kNotRecorded. A problem on an open history is
    // only printed as a warning.
    if (!history.isOpen())
        return stop(err, sentences(Submitter::notRecordedMessage(history.problem())), kNotRecorded);
    if (!history.problem().isEmpty())
        std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(history.problem()));
    // What a history started anew cannot tell, a script cannot be asked: only --resubmit sends.
    if (!history.knowsEarlierAttempts() && !options.resubmit)
        return stop(
            err,
            QStringLiteral("carnivals of this list may have received this post already; nothing was sent "
                           "(--resubmit sends to all of them anyway)"),
            kNotRecorded);
    // The form's address comes from the chosen site.
    m_parts->page = std::make_unique<PageAccess>(m_parts->desktop, m_parts->network, m_parts->scratch,
                                                 SubmitPage::address(options.site));
    const FormTab tab{
        .view = m_parts->view,
        .grid = grid,
        .noDocumentError = QStringLiteral("The submission form is not an HTML document"),
    };
    // The lambda reads m_options each time it is called.
    m_parts->submitter = std::make_unique<Submitter>(*m_parts->page, m_parts->desktop, tab, history,
                                                     [this] { return m_options.listFile; });
    Submitter& submitter = *m_parts->submitter;
    // Answer copies are kept in a folder beside the history file, and the number of runs kept
    // comes from the settings file.
    m_parts->copies = std::make_unique<AnswerCopies>(
        AnswerCopies::folderBeside(history.path()),
        AnswerCopies::keptRunsSetting(FileLocations(SystemFolders()).settingsFile()));
    submitter.setAnswerCopies(m_parts->copies.get());
    // Nobody can answer the page's questions: a question ends the run.
    submitter.setCanPause(false);
    // A profile problem is only a warning; the run goes on with what load returned.
    QString profileProblem;
    submitter.setProfile(DirectoryProfile::load(
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), &profileProblem));
    if (!profileProblem.isEmpty())
        std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(profileProblem));
    return -1;
}

void HeadlessSubmit::formLoaded(bool ok)
{
    // The disconnect comes first, so that this handler runs only once, whatever the outcome.
    disconnect(m_formLoad);
    Parts& parts = *m_parts;
    parts.formTimeout.stop();
    BrowserView& view = parts.view;
    // A failed load, a page that is not a document, or an HTTP status of 400 or more, such as 404,
    // all count as unreachable.
    if (!ok || !view.hasDocument() || view.httpStatus() >= 400) {
        end(badInput(m_err,
                     QStringLiteral("the directory at %1 is out of reach").arg(parts.page->address())));
        return;
    }
    // An empty result means that every field was filled.
    if (const QString problem = fillPostFields(); !problem.isEmpty()) {
        end(badInput(m_err, problem));
        return;
    }
    startRun();
}

// Remembered details are set first, and the permalink and --field values after them, so the
// explicit values overwrite the remembered ones. A remembered name with no element on the form is
// skipped silently, but every --field name must exist.
QString HeadlessSubmit::fillPostFields()
{
    BrowserView& view = m_parts->view;
    const HeadlessSubmitOptions& options = m_options;
    try {
        // The details the window remembered come first, where the form has their fields; --field wins.
        QSet<QString> named;
        for (const auto& field : options.fields)
            named.insert(field.first);
        PostDetails remembered;
        if (!options.postDetailsFile.isEmpty())
            remembered.keepIn(options.postDetailsFile);
        for (auto it = remembered.values().cbegin(); it != remembered.values().cend(); ++it)
            if (!named.contains(it.key()))
                for (const Element element : view.elementsNamed(it.key()))
                    view.setAttribute(element, QStringLiteral("value"), it.value());
        // The missing permalink field is explained in one of two ways: a page with no form at all,
        // or a form that lacks the field.
        if (view.elementsNamed(QString::fromLatin1(SubmitPage::kPermalinkField)).isEmpty())
            return view.getElementsByTagName(QStringLiteral("form")).isEmpty()
                       ? QStringLiteral("the directory's page holds no form: it may ask you to log in")
                       : QStringLiteral("the form has no permalink field: the directory's form has changed");
        QList<QPair<QString, QString>> fields = options.fields;
        // The permalink goes first, so a --field with the permalink field's name is set later and
        // wins.
        fields.prepend({QString::fromLatin1(SubmitPage::kPermalinkField), options.permalink});
        for (const auto& [name, value] : std::as_const(fields)) {
            const QList<Element> found = view.elementsNamed(name);
            // The first missing name ends the filling. Fields set before it stay set, but the run
            // does not start.
            if (found.isEmpty())
                return QStringLiteral("the form has no field \"%1\"").arg(name);
            for (const Element element : found)
                view.setAttribute(element, QStringLiteral("value"), value);
        }
    } catch (const std::exception& error) {
        // Exceptions from the view become a message instead of escaping.
        return QStringLiteral("the form could not be filled in: ") + QString::fromUtf8(error.what());
    }
    return QString();
}

// A carriage return followed by the ANSI erase-line sequence wipes the progress line, which was
// written without a newline.
void HeadlessSubmit::clearProgress()
{
    if (m_parts->progressShown)
        std::fputs("\r\033[K", m_err);
    m_parts->progressShown = false;
}

void HeadlessSubmit::startRun()
{
    Parts& parts = *m_parts;
    Submitter& submitter = *parts.submitter;
    // On a terminal the row under way is one line that is drawn over; elsewhere each is a line of its own.
    parts.terminal = ::isatty(::fileno(m_err)) == 1;
    connect(&submitter, &Submitter::rowStarted, this, [this](int row, int total, const QString& carnival) {
        clearProgress();
        // On a terminal, the line gets no newline, so the next row or result can draw over it.
        std::fprintf(m_err, m_parts->terminal ? "%d of %d: %s" : "submitting %d of %d: %s\n", row, total,
                     qUtf8Printable(carnival));
        std::fflush(m_err);
        // Only a terminal leaves an unfinished line behind, because elsewhere each line already
        // ended.
        m_parts->progressShown = m_parts->terminal;
    });
    connect(&submitter, &Submitter::rowFinished, this, [this](const Submitter::RowReport& row) {
        clearProgress();
        // Each finished row prints one result line to out, such as "3/12 name: submitted".
        std::fprintf(m_out, "%d/%d %s: %s\n", ++m_parts->number, m_parts->listed,
                     qUtf8Printable(row.carnival), qUtf8Printable(outcomeText(row)));
        std::fflush(m_out);
    });
    connect(&submitter, &Submitter::runFinished, this, [this] { end(runEnded()); });
    // The run starts from the first row of the list.
    parts.grid.setCurrentRow(0);
    // SIGHUP, SIGINT and SIGTERM end the run the way Esc does: the row under way gets its outcome
    // and the summary is printed.
    connect(&parts.endingSignals, &EndingSignalWatcher::received, this, [this](int number) {
        // Every signal cancels the run, but only the first one decides the exit code.
        if (m_parts->desktop.endedBy == 0)
            m_parts->desktop.endedBy = number;
        m_parts->submitter->cancel();
    });
    try {
        // An exception from starting the run is reported as bad input.
        submitter.autoSubmit();
    } catch (const std::exception& error) {
        end(badInput(m_err, QString::fromUtf8(error.what())));
    }
}

// The order of the checks below sets which outcome decides the exit code.
int HeadlessSubmit::runEnded()
{
    std::FILE* out = m_out;
    std::FILE* err = m_err;
    Parts& parts = *m_parts;
    const int listed = parts.listed;
    clearProgress();
    const Submitter::RunSummary& run = parts.submitter->lastRun();
    // A run that never started is explained by the messages that the desktop kept, joined with ";
    // " and flattened to one line.
    if (run.end == Submitter::RunEnd::NotStarted)
        return badInput(err, parts.desktop.messages.isEmpty()
                                 ? QStringLiteral("the run did not start")
                                 : oneLine(parts.desktop.messages.join(QStringLiteral("; "))));
    const QString stopReason = sentences(run.stopReason);
    // A refused run prints no counts and ends with kNotRecorded.
    if (run.end == Submitter::RunEnd::Refused)
        return stop(err, stopReason, kNotRecorded);
    int failed = 0;
    int refused = 0;
    int skipped = 0;
    QStringList unknown;
    // Each comparison adds 1 or 0 to its tally.
    for (const Submitter::RowReport& row : run.rows) {
        failed += row.outcome == Submitter::RowReport::Outcome::Failed;
        refused += row.outcome == Submitter::RowReport::Outcome::Refused;
        skipped += row.outcome == Submitter::RowReport::Outcome::Skipped;
        if (row.outcome == Submitter::RowReport::Outcome::Unknown)
            unknown.append(row.carnival);
    }
    // Example: with 10 carnivals listed and 7 rows reported, 3 were not tried.
    const int untried = listed - static_cast<int>(run.rows.size());
    // The refused, unknown and not-tried counts are added only when they are nonzero, e.g. "5
    // submitted, 1 failed, 0 skipped, 3 not tried".
    QString counts =
        QStringLiteral("%1 submitted, %2 failed, %3 skipped").arg(run.submitted).arg(failed).arg(skipped);
    if (refused > 0)
        counts += QStringLiteral(", %1 refused").arg(refused);
    if (!unknown.isEmpty())
        counts += QStringLiteral(", %1 unknown").arg(unknown.size());
    if (untried > 0)
        counts += QStringLiteral(", %1 not tried").arg(untried);
    std::fprintf(out, "%s\n", qUtf8Printable(counts));
    std::fflush(out);
    if (!unknown.isEmpty())
        std::fprintf(err, "vorlix-pro --submit: unknown: %s: %s (--resubmit sends again)\n",
                     qUtf8Printable(unknown.join(QStringLiteral(", "))),
                     qUtf8Printable(Submitter::kUnknownAdvice));
    // An ending signal outranks every other outcome once the counts are printed.
    if (parts.desktop.endedBy != 0)
        return stop(err, QStringLiteral("ended by signal %1").arg(parts.desktop.endedBy),
                    128 + parts.desktop.endedBy);
    if (run.end == Submitter::RunEnd::NotRecorded)
        return stop(err, stopReason, kNotRecorded);
    // A failed run only prints its reason here. An unknown outcome still outranks it when the exit
    // code is chosen.
    if (run.end == Submitter::RunEnd::Failed)
        std::fprintf(err, "vorlix-pro --submit: %s\n",
                     qUtf8Printable(stopReason.isEmpty()
                                        ? QStringLiteral("the directory went out of reach during the run")
                                        : QStringLiteral("the run stopped: ") + stopReason));
    // Busy and AskedUser print their reason, and the exit code then comes from the counts.
    if (run.end == Submitter::RunEnd::Busy || run.end == Submitter::RunEnd::AskedUser)
        std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(stopReason));
    // The order is: unknown rows, then a failed run, then any failed, refused or untried row, then
    // success.
    if (!unknown.isEmpty())
        return kOutcomeUnknown;
    if (run.end == Submitter::RunEnd::Failed)
        return kBadInput;
    // Skipped rows do not count against success: with 0 failed, 0 refused and 0 untried, the
    // result is kAllDone.
    return failed > 0 || refused > 0 || untried > 0 ? kSomeFailed : kAllDone;
}
