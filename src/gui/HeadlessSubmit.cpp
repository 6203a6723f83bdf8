// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/HeadlessSubmit.h"

#include "gui/EndingSignalWatcher.h"
#include "gui/EventWait.h"

#include "gui/WebEngineBrowserView.h"
#include "lists/CarnivalList.h"
#include "lists/ListFile.h"
#include "platform/ControlNames.h"
#include "platform/ControlStates.h"
#include "platform/Desktop.h"
#include "platform/Network.h"
#include "site/FormTab.h"
#include "site/PageAccess.h"
#include "site/Permalink.h"
#include "site/PostDetails.h"
#include "site/ScratchValues.h"
#include "site/SqliteSubmissionHistory.h"
#include "site/SubmitPage.h"
#include "site/Submitter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {
constexpr int kFormTimeoutMs = 60000;

/// The desktop of a run without a window: messages are kept for the report, the starting question
/// is answered for the user (skip what was done, unless resubmitting), nothing is ever typed.
class HeadlessDesktop final : public Desktop
{
public:
    explicit HeadlessDesktop(bool resubmit) : m_resubmit(resubmit) {}

    QStringList messages;
    int endedBy = 0; // the signal that ends the run as Esc does; 0: none

    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString&, const QString&, Icon) override { return true; }
    Answer ask(const QString&, const QString&, const QList<Answer>& buttons) override
    {
        // With a skip offered (Yes/No/Cancel): Yes skips, No sends again. Otherwise Yes starts (a
        // history started anew is only asked about after --resubmit allowed it).
        if (buttons.contains(Answer::Cancel))
            return m_resubmit ? Answer::No : Answer::Yes;
        return Answer::Yes;
    }
    QString openFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    void processEvents() override { QCoreApplication::processEvents(); }
    void sleep(int milliseconds) override { waitForEvents(milliseconds); }
    int waitForEvents(int milliseconds) override { return waitForEventsUpTo(milliseconds); }
    bool isEscDown() const override { return endedBy != 0; }
    bool takeEscPress() override { return endedBy != 0; }
    QString focusedControl() const override { return {}; }
    void setFocus(const QString&) override {}
    bool openDocument(const QString&) override { return false; }
    void showHtmlDialog(const QString&) override {}

private:
    bool m_resubmit;
};

int stop(std::FILE* err, const QString& reason, int code)
{
    std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(reason));
    return code;
}

int badInput(std::FILE* err, const QString& reason)
{
    return stop(err, reason, kBadInput);
}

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

QString oneLine(QString text)
{
    return text.replace(QStringLiteral("\n\n"), QStringLiteral(": "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A reason whose paragraphs are whole sentences, as one line.
QString sentences(QString text)
{
    return text.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
}
} // namespace

int runHeadlessSubmit(const HeadlessSubmitOptions& options, std::FILE* out, std::FILE* err)
{
    if (options.permalink.trimmed().isEmpty())
        return badInput(err, QStringLiteral("no permalink: give --permalink URL"));
    if (!Permalink::isAcceptable(options.permalink))
        return badInput(err, QStringLiteral("--permalink \"%1\" is not an http:// or https:// address")
                                 .arg(options.permalink));
    CarnivalList grid;
    try {
        if (LoadFile(options.listFile, ListFile::kDelimiter, grid) == 0)
            return badInput(err, QStringLiteral("the list %1 holds no carnival").arg(options.listFile));
    } catch (const std::exception& error) {
        return badInput(err, QString::fromUtf8(error.what()));
    }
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
    if (listed == 0)
        return badInput(err, QStringLiteral("the list %1 holds no carnival").arg(options.listFile));
    if (listed > Submitter::kLongRun && !options.yes)
        return badInput(
            err, QStringLiteral("the list holds %1 carnivals, more than %2: give --yes to submit to all")
                     .arg(listed)
                     .arg(Submitter::kLongRun));
    if (listedTwice > 0)
        std::fprintf(err, "vorlix-pro --submit: %d carnival%s listed more than once: each is sent once\n",
                     listedTwice, listedTwice == 1 ? " is" : "s are");
    // As the window shows a loaded list: a blank row after the last carnival.
    if (!grid.isBlankRow(grid.rows() - 1))
        grid.setRows(grid.rows() + 1);

    HeadlessDesktop desktop(options.resubmit);
    SystemNetwork network;
    ControlStates controls(Controls::all());
    ScratchValues scratch;
    SqliteSubmissionHistory history;
    history.open(options.historyFile.isEmpty() ? SqliteSubmissionHistory::defaultPath()
                                               : options.historyFile);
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
    WebEngineBrowserView view;
    PageAccess page(desktop, network, scratch, SubmitPage::address(options.site));
    const FormTab tab{
        .view = view,
        .grid = grid,
        .noDocumentError = QStringLiteral("The submission form is not an HTML document"),
    };
    Submitter submitter(page, desktop, controls, tab, history, [&] { return options.listFile; });
    QString profileProblem;
    submitter.setProfile(DirectoryProfile::load(
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), &profileProblem));
    if (!profileProblem.isEmpty())
        std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(profileProblem));

    // The form, with the post's fields filled in.
    {
        QEventLoop loop;
        bool finished = false;
        bool ok = false;
        QObject::connect(&view, &BrowserView::loadFinished, &loop, [&](bool loadOk) {
            finished = true;
            ok = loadOk;
            loop.quit();
        });
        QTimer::singleShot(kFormTimeoutMs, &loop, &QEventLoop::quit);
        view.navigate(page.address());
        if (!finished)
            loop.exec();
        if (!ok || !view.hasDocument() || view.httpStatus() >= 400)
            return badInput(err, QStringLiteral("the directory at %1 is out of reach").arg(page.address()));
    }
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
        QList<QPair<QString, QString>> fields = options.fields;
        fields.prepend({QString::fromLatin1(SubmitPage::kPermalinkField), options.permalink});
        for (const auto& [name, value] : std::as_const(fields)) {
            const QList<Element> found = view.elementsNamed(name);
            if (found.isEmpty())
                return badInput(err, QStringLiteral("the form has no field \"%1\"").arg(name));
            for (const Element element : found)
                view.setAttribute(element, QStringLiteral("value"), value);
        }
    } catch (const std::exception& error) {
        return badInput(err, QStringLiteral("the form could not be filled in: ") +
                                 QString::fromUtf8(error.what()));
    }

    int number = 0;
    // On a terminal the row under way is one line that is drawn over; elsewhere each is a line of its own.
    const bool terminal = ::isatty(::fileno(err)) == 1;
    bool progressShown = false;
    const auto clearProgress = [&] {
        if (progressShown)
            std::fputs("\r\033[K", err);
        progressShown = false;
    };
    submitter.onRowStarted = [&](int row, int total, const QString& carnival) {
        clearProgress();
        std::fprintf(err, terminal ? "%d of %d: %s" : "submitting %d of %d: %s\n", row, total,
                     qUtf8Printable(carnival));
        std::fflush(err);
        progressShown = terminal;
    };
    submitter.onRowEnded = [&](const Submitter::RowReport& row) {
        clearProgress();
        std::fprintf(out, "%d/%d %s: %s\n", ++number, listed, qUtf8Printable(row.carnival),
                     qUtf8Printable(outcomeText(row)));
        std::fflush(out);
    };
    grid.setCurrentRow(0);
    // SIGHUP, SIGINT and SIGTERM end the run the way Esc does: the row under way gets its outcome
    // and the summary is printed.
    EndingSignalWatcher endingSignals;
    QObject::connect(&endingSignals, &EndingSignalWatcher::received, &endingSignals, [&desktop](int number) {
        if (desktop.endedBy == 0)
            desktop.endedBy = number;
    });
    try {
        submitter.autoSubmit();
    } catch (const std::exception& error) {
        return badInput(err, QString::fromUtf8(error.what()));
    }

    clearProgress();
    const Submitter::RunSummary& run = submitter.lastRun();
    if (run.end == Submitter::RunEnd::NotStarted)
        return badInput(err, desktop.messages.isEmpty()
                                 ? QStringLiteral("the run did not start")
                                 : oneLine(desktop.messages.join(QStringLiteral("; "))));
    const QString stopReason = sentences(run.stopReason);
    if (run.end == Submitter::RunEnd::Refused)
        return stop(err, stopReason, kNotRecorded);
    int failed = 0;
    int refused = 0;
    int skipped = 0;
    QStringList unknown;
    for (const Submitter::RowReport& row : run.rows) {
        failed += row.outcome == Submitter::RowReport::Outcome::Failed;
        refused += row.outcome == Submitter::RowReport::Outcome::Refused;
        skipped += row.outcome == Submitter::RowReport::Outcome::Skipped;
        if (row.outcome == Submitter::RowReport::Outcome::Unknown)
            unknown.append(row.carnival);
    }
    const int untried = listed - static_cast<int>(run.rows.size());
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
    if (desktop.endedBy != 0)
        return stop(err, QStringLiteral("ended by signal %1").arg(desktop.endedBy), 128 + desktop.endedBy);
    if (run.end == Submitter::RunEnd::NotRecorded)
        return stop(err, stopReason, kNotRecorded);
    if (run.end == Submitter::RunEnd::Failed)
        std::fprintf(err, "vorlix-pro --submit: the directory went out of reach during the run\n");
    if (run.end == Submitter::RunEnd::Busy)
        std::fprintf(err, "vorlix-pro --submit: %s\n", qUtf8Printable(stopReason));
    if (!unknown.isEmpty())
        return kOutcomeUnknown;
    if (run.end == Submitter::RunEnd::Failed)
        return kBadInput;
    return failed > 0 || refused > 0 || untried > 0 ? kSomeFailed : kAllDone;
}
