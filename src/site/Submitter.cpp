// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/Submitter.h"

#include "lists/CarnivalList.h"
#include "platform/ControlNames.h"
#include "platform/ControlStates.h"
#include "platform/Desktop.h"
#include "platform/Translated.h"
#include "site/BrowserView.h"
#include "site/LoadWatch.h"
#include "site/PageAccess.h"
#include "site/Permalink.h"
#include "site/SubmitPage.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>

namespace {
const QString kPermalinkField = QString::fromLatin1(SubmitPage::kPermalinkField);
const QString kTitleField = QString::fromLatin1(SubmitPage::kTitleField);
const QString kSubmitButton = QString::fromLatin1(SubmitPage::kSubmitButton);
const QString kCarnivalSelect = QString::fromLatin1(SubmitPage::kCarnivalSelect);
const QString kCategorySelect = QString::fromLatin1(SubmitPage::kCategorySelect);
const QString kValue = QStringLiteral("value");
const QString kTitle = QStringLiteral("Vorlix Pro");
// The input types whose value the user types; the run keeps them across error answers.
const QSet<QString> kTextTypes = {QString(),
                                  QStringLiteral("text"),
                                  QStringLiteral("email"),
                                  QStringLiteral("url"),
                                  QStringLiteral("search"),
                                  QStringLiteral("tel"),
                                  QStringLiteral("number")};

/// Marks a submission as under way for as long as it lasts, whichever way it ends.
class SubmittingScope final
{
public:
    explicit SubmittingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~SubmittingScope() { m_flag = false; }
    SubmittingScope(const SubmittingScope&) = delete;
    SubmittingScope& operator=(const SubmittingScope&) = delete;

private:
    bool& m_flag;
};

bool noCategory(const QString& ref)
{
    return ref.isEmpty() || ref == QLatin1String("0");
}

QString joinedNames(const QStringList& names)
{
    return names.join(QStringLiteral(", "));
}
} // namespace

/// Holds the history's run lock for as long as the run lasts.
class Submitter::RunLock final
{
public:
    explicit RunLock(SubmissionHistory& history) : m_history(history) {}
    ~RunLock()
    {
        if (m_locked)
            m_history.unlockRun();
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    bool lock(QString* why) { return m_locked = m_history.lockForRun(why); }

private:
    SubmissionHistory& m_history;
    bool m_locked = false;
};

QString Submitter::notRecordedMessage(const QString& problem)
{
    return tr("The submission history cannot record this run, so nothing was sent.") +
           QStringLiteral("\n\n") + problem;
}

QString Submitter::recordFailedMessage(const QString& carnival, const QString& problem)
{
    return tr("The submission history could not record the submission to %1, so it was not sent "
              "and the run stopped.\n\n%2")
        .arg(carnival, problem);
}

QString Submitter::untrustedHistoryQuestion(int carnivals)
{
    return tr("The submission history could not be read. Carnivals of this list may have received this post "
              "already. Submit to all %1 anyway?")
        .arg(carnivals);
}

QString Submitter::finishedMessage(int submitted)
{
    return tr("Finished Processing\n\nAuto Submit processed %1 items in list").arg(submitted);
}

QString Submitter::abortedMessage(int submitted, int total)
{
    return translated("Submitter", kAborted) + QStringLiteral("\n\n") +
           tr("%1 of %2 carnivals were submitted before it stopped.").arg(submitted).arg(total);
}

QString Submitter::nothingLeftMessage(int done, int unknown)
{
    if (unknown == 0)
        return done == 1 ? tr("The carnival already has this post")
                         : tr("All %1 carnivals already have this post").arg(done);
    return QStringLiteral(
               "Nothing was sent: %1 of the carnivals already have this post, and the outcome of an "
               "earlier submission to %2 is unknown (%3).")
        .arg(done)
        .arg(unknown)
        .arg(kUnknownAdvice);
}

QString Submitter::submittedStatus(const QString& carnival)
{
    return tr("Submitted to %1").arg(carnival);
}

QString Submitter::startQuestion(const QString& permalink, int carnivals)
{
    return carnivals == 1 ? tr("Submit %1 to 1 carnival?").arg(permalink)
                          : tr("Submit %1 to %2 carnivals?").arg(permalink).arg(carnivals);
}

QString Submitter::progressStatus(int number, int total, const QString& carnival)
{
    return tr("Submitting %1 of %2: %3").arg(number).arg(total).arg(carnival);
}

QString Submitter::httpReason(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

QString Submitter::busyMessage(int status, int retryAfter)
{
    if (retryAfter > kMaxRetryAfterSeconds)
        return tr("The directory is busy (%1) and asks to wait %2 s before the next post, so the run "
                  "stopped.\n\nSubmit the rest later.")
            .arg(httpReason(status))
            .arg(retryAfter);
    return tr("The directory answered busy (%1) %2 times in a row, so the run stopped.\n\n"
              "Submit the rest later.")
        .arg(httpReason(status))
        .arg(kBusyLimit);
}

Submitter::Submitter(PageAccess& page, Desktop& desktop, ControlStates& controls, const FormTab& tab,
                     SubmissionHistory& history, std::function<QString()> listFile)
    : m_page(page), m_desktop(desktop), m_controls(controls), m_tab(tab), m_history(history),
      m_listFile(std::move(listFile))
{}

// --- Auto Submit ---

void Submitter::autoSubmit()
{
    // A second start while the run handles events would write into the page the run is waiting for.
    if (m_submitting || m_closing)
        return;
    m_summary = RunSummary{};
    if (autoSubmitChecksPass())
        submitFromCurrentRow();
}

bool Submitter::autoSubmitChecksPass()
{
    try {
        if (!permalinkFilled()) {
            m_desktop.showMessage(translated("Submitter", kPermalinkEmpty));
            return false;
        }
        if (!Permalink::isAcceptable(m_tab.view.fieldValue(kPermalinkField))) {
            m_desktop.showMessage(translated("Permalink", Permalink::kNotAcceptable));
            return false;
        }
        if (!m_page.isOnline()) {
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kOfflineMessage));
            return false;
        }
        if (!m_page.onDefaultPage(m_tab.view)) {
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kNotDefaultPageMessage));
            return false;
        }
        if (m_tab.grid.rows() <= 1) {
            m_desktop.showMessage(translated("Submitter", kNothingInList));
            return false;
        }
        return true;
    } catch (const std::exception&) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
        return false;
    }
}

bool Submitter::permalinkFilled()
{
    return !m_tab.view.fieldValue(kPermalinkField).isEmpty();
}

void Submitter::submitFromCurrentRow()
{
    if (m_submitting || m_closing)
        return;
    m_summary = RunSummary{};
    if (!m_tab.view.hasDocument())
        throw PageError(m_tab.noDocumentError);
    SubmittingScope scope(m_submitting);

    // The run's rows, taken now: what the user does to the list during the run changes none of them.
    QList<RunRow> rows;
    QSet<QString> listed;
    m_listedTwice = 0;
    const CarnivalList& grid = m_tab.grid;
    for (int row = std::max(0, grid.currentRow()); row < grid.rows(); ++row) {
        const CarnivalEntry entry = grid.entry(row);
        // A blank row has no carnival to submit to: sending it would post a form without one.
        if (entry.carnivalRef.isEmpty())
            continue;
        // A carnival listed twice gets the post once.
        if (listed.contains(entry.carnivalRef)) {
            ++m_listedTwice;
            continue;
        }
        listed.insert(entry.carnivalRef);
        rows.append({row, entry.carnival, entry.carnivalRef, entry.category, entry.categoryRef});
    }
    m_permalink = m_tab.view.fieldValue(kPermalinkField);
    m_postTitle = m_tab.view.fieldValue(kTitleField);
    m_fields = readTextFields();
    m_historyFailed = false;
    m_escSeen = false;
    m_busyInARow = 0;
    m_unknownRefs.clear();
    m_skippedToWrite.clear();

    RunLock lock(m_history);
    QList<RunRow> skipped;
    if (!rows.isEmpty()) {
        if (!historyAllowsRun(lock)) {
            reportRunEnd();
            return;
        }
        if (m_history.knowsEarlierAttempts()) {
            if (!askToStart(rows, skipped))
                return;
        } else if (m_desktop.ask(kTitle, untrustedHistoryQuestion(static_cast<int>(rows.size())),
                                 {Desktop::Answer::Yes, Desktop::Answer::No}) != Desktop::Answer::Yes) {
            return;
        }
    }
    m_summary.total = static_cast<int>(rows.size());
    for (const RunRow& row : std::as_const(skipped)) {
        const bool unknown = m_unknownRefs.contains(row.carnivalRef);
        SubmissionAttempt attempt = attemptFor(row);
        attempt.outcome = SubmissionAttempt::Outcome::Skipped;
        attempt.reason =
            unknown ? QStringLiteral("outcome unknown, not sent again") : QStringLiteral("already submitted");
        m_skippedToWrite.append(attempt);
        if (unknown)
            report(row, 0, m_summary.total, RowReport::Outcome::Unknown, kUnknownAdvice);
        else
            report(row, 0, m_summary.total, RowReport::Outcome::Skipped, attempt.reason);
    }
    if (rows.isEmpty() && !skipped.isEmpty()) {
        // Every carnival was left out: there is no run to report, only why.
        const int unknown = static_cast<int>(m_unknownRefs.size());
        m_summary.end = RunEnd::Finished;
        m_desktop.showMessage(nothingLeftMessage(static_cast<int>(skipped.size()) - unknown, unknown));
        return;
    }
    // A press made before the run (or the Esc that closed the question) is not one that stops it.
    m_desktop.takeEscPress();
    showRunState(true);
    runRows(rows);
    showRunState(false);
    reportRunEnd();
}

bool Submitter::historyAllowsRun(RunLock& lock)
{
    // No post without a durable record: a history that cannot write, or that another run holds, sends
    // nothing.
    if (!m_history.isOpen()) {
        m_summary.end = RunEnd::Refused;
        m_summary.stopReason = notRecordedMessage(m_history.problem());
        return false;
    }
    QString why;
    if (!lock.lock(&why)) {
        m_summary.end = RunEnd::Refused;
        m_summary.stopReason = why;
        return false;
    }
    return true;
}

bool Submitter::writeSkippedRows()
{
    while (!m_skippedToWrite.isEmpty()) {
        if (m_history.add(m_skippedToWrite.first()) == 0)
            return false;
        m_skippedToWrite.removeFirst();
    }
    return true;
}

bool Submitter::askToStart(QList<RunRow>& rows, QList<RunRow>& skipped)
{
    const QSet<QString> done = m_history.submittedCarnivals(m_permalink);
    const QSet<QString> unknown = m_history.unknownCarnivals(m_permalink);
    QSet<QString> doneRefs;
    QStringList unknownNames;
    for (const RunRow& row : std::as_const(rows)) {
        if (done.contains(row.carnivalRef)) {
            doneRefs.insert(row.carnivalRef);
        } else if (unknown.contains(row.carnivalRef)) {
            m_unknownRefs.insert(row.carnivalRef);
            unknownNames.append(row.carnival);
        }
    }
    const int count = static_cast<int>(rows.size());
    QString text = startQuestion(m_permalink, count);
    if (m_listedTwice == 1)
        text += QStringLiteral("\n\n") + tr("1 carnival is listed twice: sent once.");
    else if (m_listedTwice > 1)
        text += QStringLiteral("\n\n") +
                tr("%1 carnivals are listed more than once: each is sent once.").arg(m_listedTwice);
    if (count > kLongRun)
        text +=
            QStringLiteral("\n\n") + tr("That is more than %1 carnivals: the run takes at least %2 minutes.")
                                         .arg(kLongRun)
                                         .arg(count * kPaceMs / 60000);
    if (!doneRefs.isEmpty())
        text += QStringLiteral("\n\n") + tr("It was already submitted to %1 of them.").arg(doneRefs.size());
    if (!unknownNames.isEmpty())
        text += QStringLiteral("\n\n") + tr("The outcome of an earlier submission to %1 is unknown: %2.")
                                             .arg(joinedNames(unknownNames), kUnknownAdvice);
    const bool offerSkip = !doneRefs.isEmpty() || !unknownNames.isEmpty();
    if (offerSkip)
        text += QLatin1Char(' ') + tr("Skip those?");

    const QList<Desktop::Answer> buttons =
        offerSkip ? QList<Desktop::Answer>{Desktop::Answer::Yes, Desktop::Answer::No, Desktop::Answer::Cancel}
                  : QList<Desktop::Answer>{Desktop::Answer::Yes, Desktop::Answer::No};
    const Desktop::Answer answer = m_desktop.ask(kTitle, text, buttons);
    if (answer == Desktop::Answer::Cancel || (!offerSkip && answer != Desktop::Answer::Yes))
        return false;
    if (offerSkip && answer == Desktop::Answer::Yes) {
        QList<RunRow> kept;
        for (const RunRow& row : std::as_const(rows)) {
            if (doneRefs.contains(row.carnivalRef) || m_unknownRefs.contains(row.carnivalRef))
                skipped.append(row);
            else
                kept.append(row);
        }
        rows = kept;
    } else {
        m_unknownRefs.clear(); // sent again: their outcome will be this run's
    }
    return true;
}

void Submitter::runRows(const QList<RunRow>& rows)
{
    CarnivalList& grid = m_tab.grid;
    const int total = static_cast<int>(rows.size());
    setProgress(0, total);
    try {
        for (int i = 0; i < total; ++i) {
            const RunRow& row = rows[i];
            // The highlight follows the run; the user's clicks move it but not the run.
            if (row.gridRow < grid.rows())
                grid.setCurrentRow(row.gridRow);
            m_controls.setText(Controls::StatusBar, progressStatus(i + 1, total, row.carnival));
            if (onRowStarted)
                onRowStarted(i + 1, total, row.carnival);
            QString reason;
            int status = 0;
            bool unknown = false;
            const RowEnd end = submitRow(row, i + 1, total, reason, status, unknown);
            if (unknown)
                report(row, i + 1, total, RowReport::Outcome::Unknown, reason);
            switch (end) {
            case RowEnd::Submitted:
                ++m_summary.submitted;
                report(row, i + 1, total, RowReport::Outcome::Submitted, QString());
                break;
            case RowEnd::Failed:
                report(row, i + 1, total, RowReport::Outcome::Failed, reason);
                break;
            case RowEnd::Refused:
                report(row, i + 1, total, RowReport::Outcome::Refused, reason);
                break;
            case RowEnd::Unknown:
                break; // reported above
            case RowEnd::Busy:
                report(row, i + 1, total, RowReport::Outcome::Failed, reason);
                m_summary.end = RunEnd::Busy;
                return;
            case RowEnd::Aborted:
                m_summary.end = RunEnd::Aborted;
                return;
            case RowEnd::RunFailed:
                if (!unknown)
                    report(row, i + 1, total, RowReport::Outcome::Failed, reason);
                m_summary.end = RunEnd::Failed;
                return;
            case RowEnd::Closed:
                m_summary.end = RunEnd::Closed;
                return;
            case RowEnd::NotRecorded:
                m_historyFailed = true;
                break;
            }
            if (m_escSeen && !m_historyFailed) {
                m_summary.end = RunEnd::Aborted; // after the answer of the post under way was read
                return;
            }
            if (m_historyFailed) {
                m_summary.end = RunEnd::NotRecorded;
                m_summary.stopReason = recordFailedMessage(
                    end == RowEnd::NotRecorded || i + 1 >= total ? row.carnival : rows[i + 1].carnival,
                    m_history.problem());
                return;
            }
            setProgress(i + 1, total);
        }
        // A finished run leaves the list's last row current, as it always did.
        if (grid.rows() > 0)
            grid.setCurrentRow(grid.rows() - 1);
        m_summary.end = RunEnd::Finished;
    } catch (const std::exception&) {
        m_summary.end = RunEnd::Failed;
    }
}

Submitter::RowEnd Submitter::submitRow(const RunRow& row, int number, int total, QString& reason, int& status,
                                       bool& unknown)
{
    int pageChanges = 0;
    // Gives the row's record its outcome; a record that cannot be written ends the run after the row.
    const auto finish = [this](qint64 id, SubmissionAttempt::Outcome outcome, const QString& why,
                               int httpStatus, const AnswerEvidence& evidence = {}) {
        if (!m_history.finish(id, outcome, why, httpStatus, evidence))
            m_historyFailed = true;
    };
    for (;;) {
        // The pace: the event loop runs, the view keeps working, an Esc press is seen.
        if (!waitPace(kPaceMs, false, row.carnival, 0))
            return m_closing ? RowEnd::Closed : RowEnd::Aborted;
        if (!formReady() && !reloadForm()) {
            if (m_escSeen)
                return RowEnd::Aborted;
            reason = QStringLiteral("the submission form could not be loaded again");
            return m_closing ? RowEnd::Closed : RowEnd::RunFailed;
        }
        if (m_closing)
            return RowEnd::Closed;
        if (m_escSeen || m_desktop.takeEscPress())
            return RowEnd::Aborted;
        Element button;
        try {
            reason = writeRow(row, button);
        } catch (const PageError&) {
            // The page was replaced while the row was written: write it into the new one.
            if (++pageChanges < 3)
                continue;
            throw;
        }
        if (!writeSkippedRows())
            return RowEnd::NotRecorded;
        if (!reason.isEmpty()) {
            SubmissionAttempt attempt = attemptFor(row);
            attempt.outcome = SubmissionAttempt::Outcome::Failed;
            attempt.reason = reason;
            return m_history.add(attempt) == 0 ? RowEnd::NotRecorded : RowEnd::Failed;
        }
        // Written durably before the click: a crash from here on leaves it pending, "outcome unknown".
        // Without that record nothing is posted.
        const qint64 id = m_history.add(attemptFor(row));
        if (id == 0)
            return RowEnd::NotRecorded;
        AnswerInfo answer;
        try {
            answer = clickAndWait(button, true);
        } catch (const PageError&) {
            // The page was replaced after the row was written: nothing was sent. Write it again.
            finish(id, SubmissionAttempt::Outcome::Failed, QStringLiteral("not sent: the page changed"), 0);
            if (m_historyFailed)
                return RowEnd::NotRecorded;
            if (++pageChanges < 3)
                continue;
            throw;
        }
        status = answer.status;
        if (answer.answer != Answer::HttpError || (answer.status != 429 && answer.status != 503))
            m_busyInARow = 0;
        switch (answer.answer) {
        case Answer::Loaded: {
            const Judgement judged = judgeAnswer();
            finish(id, judged.outcome, judged.words, answer.status, judged.evidence);
            if (judged.outcome == SubmissionAttempt::Outcome::Submitted)
                return RowEnd::Submitted;
            if (judged.outcome == SubmissionAttempt::Outcome::Refused) {
                reason = judged.words;
                return RowEnd::Refused;
            }
            reason = QStringLiteral("%1: %2").arg(judged.words, kUnknownAdvice);
            unknown = true;
            return RowEnd::Unknown;
        }
        case Answer::HttpError: {
            reason = httpReason(answer.status);
            const AnswerEvidence evidence = evidenceOfPage();
            if (answer.status != 429 && answer.status != 503) {
                finish(id, SubmissionAttempt::Outcome::Failed, reason, answer.status, evidence);
                return RowEnd::Failed;
            }
            // Busy: wait as asked, or a growing pause, then send the same row again.
            ++m_busyInARow;
            const bool tooLong = answer.retryAfter > kMaxRetryAfterSeconds;
            if (tooLong || m_busyInARow >= kBusyLimit) {
                finish(id, SubmissionAttempt::Outcome::Failed, reason, answer.status, evidence);
                m_summary.stopReason = busyMessage(answer.status, answer.retryAfter);
                return RowEnd::Busy;
            }
            finish(id, SubmissionAttempt::Outcome::Failed, reason + QStringLiteral(", tried again"),
                   answer.status, evidence);
            if (m_historyFailed)
                return RowEnd::Failed;
            const int seconds =
                answer.retryAfter >= 0 ? answer.retryAfter : kFirstBackOffSeconds << (m_busyInARow - 1);
            if (!waitPace(seconds * 1000, true, row.carnival, answer.status))
                return m_closing ? RowEnd::Closed : RowEnd::Aborted;
            m_controls.setText(Controls::StatusBar, progressStatus(number, total, row.carnival));
            continue;
        }
        case Answer::NeverSent:
            // The directory could not be reached: the post never left, and the next one would not either.
            reason = QStringLiteral("the directory could not be reached");
            finish(id, SubmissionAttempt::Outcome::Failed, reason, 0);
            return RowEnd::RunFailed;
        case Answer::NotLoaded:
            // The connection ended without a readable answer: the post may have arrived.
            reason = QStringLiteral("no answer: %1").arg(kUnknownAdvice);
            unknown = true;
            finish(id, SubmissionAttempt::Outcome::Unknown, QStringLiteral("no answer"), 0);
            return RowEnd::RunFailed;
        case Answer::TimedOut:
            reason =
                QStringLiteral("no answer within %1 s: %2").arg(kAnswerTimeoutMs / 1000).arg(kUnknownAdvice);
            unknown = true;
            finish(id, SubmissionAttempt::Outcome::Unknown,
                   QStringLiteral("no answer within %1 s").arg(kAnswerTimeoutMs / 1000), 0);
            return RowEnd::RunFailed;
        case Answer::Escaped:
            // Sent, its answer not awaited.
            reason = QStringLiteral("stopped before the answer came: %1").arg(kUnknownAdvice);
            unknown = true;
            finish(id, SubmissionAttempt::Outcome::Unknown, QStringLiteral("stopped before the answer came"),
                   0);
            return RowEnd::Aborted;
        case Answer::Closed:
            reason = QStringLiteral("the window was closed before the answer came");
            unknown = true;
            finish(id, SubmissionAttempt::Outcome::Unknown, reason, 0);
            return RowEnd::Closed;
        }
        return RowEnd::RunFailed;
    }
}

bool Submitter::waitPace(int milliseconds, bool countdown, const QString& carnival, int status)
{
    // Both clocks bound the wait: the real one, and the time the waits report (all a scripted Ui gives).
    if (m_escSeen)
        return false;
    QElapsedTimer clock;
    clock.start();
    int waited = 0;
    int shownSeconds = -1;
    while (waited < milliseconds && clock.elapsed() < milliseconds) {
        if (m_closing || m_desktop.takeEscPress())
            return false;
        if (countdown) {
            const int left = (milliseconds - std::max<int>(waited, int(clock.elapsed())) + 999) / 1000;
            if (left != shownSeconds) {
                shownSeconds = left;
                m_controls.setText(Controls::StatusBar,
                                   tr("%1 is busy (%2): trying again in %3 s (Esc aborts)")
                                       .arg(carnival, httpReason(status))
                                       .arg(left));
            }
        }
        waited += m_desktop.waitForEvents(std::min(countdown ? 100 : 50, milliseconds - waited));
    }
    return !m_closing && !m_desktop.takeEscPress();
}

QList<QPair<QString, QString>> Submitter::readTextFields()
{
    QList<QPair<QString, QString>> fields;
    QSet<QString> seen;
    BrowserView& view = m_tab.view;
    const auto keep = [&](Element element) {
        const QString name = view.getAttribute(element, QStringLiteral("name")).value_or(QString());
        if (name.isEmpty() || seen.contains(name))
            return;
        seen.insert(name);
        fields.append({name, view.fieldValue(name)});
    };
    for (const Element input : view.getElementsByTagName(QStringLiteral("input"))) {
        const QString type = view.getAttribute(input, QStringLiteral("type")).value_or(QString()).toLower();
        if (kTextTypes.contains(type))
            keep(input);
    }
    for (const Element area : view.getElementsByTagName(QStringLiteral("textarea")))
        keep(area);
    return fields;
}

bool Submitter::formReady()
{
    BrowserView& view = m_tab.view;
    try {
        if (view.isBusy() || !view.hasDocument() || !m_page.onDefaultPage(view) ||
            !view.getElementById(kSubmitButton))
            return false;
        QStringList names;
        QStringList values;
        for (const auto& [name, value] : std::as_const(m_fields)) {
            names.append(name);
            values.append(value);
        }
        return names.isEmpty() || view.fieldValues(names) == values;
    } catch (const std::exception&) {
        return false;
    }
}

bool Submitter::reloadForm()
{
    BrowserView& view = m_tab.view;
    {
        const LoadWatch watch(view);
        view.navigate(m_page.address());
        const AnswerInfo answer = waitForAnswer(watch, true);
        if (answer.answer != Answer::Loaded)
            return false;
    }
    try {
        // What the user typed, back into the fresh form.
        for (const auto& [name, value] : std::as_const(m_fields))
            for (const Element element : view.elementsNamed(name))
                view.setAttribute(element, kValue, value);
    } catch (const std::exception&) {
        return false;
    }
    return formReady();
}

QString Submitter::writeRow(const RunRow& row, Element& button)
{
    BrowserView& view = m_tab.view;
    const std::optional<Element> submit = view.getElementById(kSubmitButton);
    if (!submit)
        throw PageError(QStringLiteral("The form has no submit button"));
    button = *submit;
    const QList<Element> carnivals = view.elementsNamed(kCarnivalSelect);
    for (const Element select : carnivals)
        view.setAttribute(select, kValue, row.carnivalRef);
    if (carnivals.isEmpty() ||
        view.getAttribute(carnivals.first(), kValue).value_or(QString()) != row.carnivalRef)
        return kCarnivalGone;
    // A disabled option is chosen but never sent: the post would go out without its carnival.
    if (view.outerHTML(carnivals.first()).contains(QLatin1String(" selected disabled>")))
        return kCarnivalClosed;
    const QList<Element> categories = view.elementsNamed(kCategorySelect);
    for (const Element select : categories)
        view.setAttribute(select, kValue,
                          noCategory(row.categoryRef) ? QStringLiteral("0") : row.categoryRef);
    // The carnival drop-down's handler brings the page up to date; it drops a category that is not
    // the carnival's.
    view.fireEvent(carnivals.first(), QStringLiteral("onchange"));
    if (noCategory(row.categoryRef))
        return QString();
    if (categories.isEmpty() ||
        view.getAttribute(categories.first(), kValue).value_or(QString()) != row.categoryRef)
        return kCategoryGone;
    return QString();
}

Submitter::AnswerInfo Submitter::clickAndWait(Element button, bool escAborts)
{
    // Watching before the click: an answer that loads at once must not be missed.
    const LoadWatch watch(m_tab.view);
    m_tab.view.click(button);
    return waitForAnswer(watch, escAborts);
}

Submitter::AnswerInfo Submitter::waitForAnswer(const LoadWatch& watch, bool escAborts)
{
    QElapsedTimer clock;
    clock.start();
    int waited = 0;
    int limit = kAnswerTimeoutMs;
    for (;;) {
        if (m_closing)
            return {Answer::Closed};
        if (escAborts && !m_escSeen && m_desktop.takeEscPress()) {
            // Nothing more is sent; the answer under way is still worth a short wait.
            m_escSeen = true;
            limit = std::min(limit, std::max(waited, int(clock.elapsed())) + kEscAnswerGraceMs);
        }
        if (watch.finished()) {
            const int status = watch.httpStatus();
            if (status >= 400)
                return {Answer::HttpError, status, watch.retryAfterSeconds()};
            if (watch.ok())
                return {Answer::Loaded, status, -1};
            return {watch.failedBeforeSending() ? Answer::NeverSent : Answer::NotLoaded, status, -1};
        }
        if (waited >= limit || clock.elapsed() >= limit)
            return {m_escSeen ? Answer::Escaped : Answer::TimedOut};
        waited += m_desktop.waitForEvents(kPollMs);
    }
}

Submitter::Judgement Submitter::judgeAnswer()
{
    Judgement judged;
    try {
        const PageAnswer page = m_tab.view.readAnswer(m_profile.errorSelectors, m_profile.messageSelectors);
        const DirectoryProfile::Verdict verdict = m_profile.judge(page);
        judged.evidence = evidenceOf(page);
        judged.words = verdict.words;
        switch (verdict.kind) {
        case DirectoryProfile::Verdict::Kind::Submitted:
            judged.outcome = SubmissionAttempt::Outcome::Submitted;
            break;
        case DirectoryProfile::Verdict::Kind::Refused:
            judged.outcome = SubmissionAttempt::Outcome::Refused;
            break;
        case DirectoryProfile::Verdict::Kind::Unknown:
            judged.outcome = SubmissionAttempt::Outcome::Unknown;
            break;
        }
    } catch (const std::exception&) {
        // No HTML document, or one that went away: the post may have arrived.
        judged.outcome = SubmissionAttempt::Outcome::Unknown;
        judged.words = DirectoryProfile::kNoReadableAnswer;
        judged.evidence.finalUrl = locationOrNothing();
    }
    return judged;
}

AnswerEvidence Submitter::evidenceOfPage()
{
    try {
        const PageAnswer page = m_tab.view.readAnswer(m_profile.errorSelectors, m_profile.messageSelectors);
        AnswerEvidence evidence = evidenceOf(page);
        // An error page without marked elements: its first words say what it is.
        if (evidence.pageMessage.isEmpty())
            evidence.pageMessage = page.text.simplified().left(200);
        return evidence;
    } catch (const std::exception&) {
        return {locationOrNothing(), QString(), QString()};
    }
}

AnswerEvidence Submitter::evidenceOf(const PageAnswer& page)
{
    return {page.url, page.title,
            (page.errors.isEmpty() ? page.messages : page.errors).join(QLatin1Char(' '))};
}

QString Submitter::locationOrNothing()
{
    try {
        return m_tab.view.url();
    } catch (const std::exception&) {
        return QString();
    }
}

void Submitter::showRunState(bool visible)
{
    m_controls.setVisible(Controls::Submitting, visible);
    m_controls.setVisible(Controls::Submitting2, visible);
    m_controls.setVisible(Controls::SubmitProgress, visible);
}

void Submitter::setProgress(int done, int total)
{
    m_controls.setText(Controls::SubmitProgress, QStringLiteral("%1/%2").arg(done).arg(total));
}

SubmissionAttempt Submitter::attemptFor(const RunRow& row) const
{
    SubmissionAttempt attempt;
    attempt.time = QDateTime::currentDateTimeUtc();
    attempt.permalink = m_permalink;
    attempt.postTitle = m_postTitle;
    attempt.carnivalRef = row.carnivalRef;
    attempt.carnivalName = row.carnival;
    attempt.categoryRef = row.categoryRef;
    attempt.categoryName = row.category;
    attempt.listFile = m_listFile ? m_listFile() : QString();
    return attempt;
}

void Submitter::report(const RunRow& row, int number, int total, RowReport::Outcome outcome,
                       const QString& reason)
{
    RowReport rowReport{number, total, row.carnival, row.carnivalRef, outcome, reason};
    m_summary.rows.append(rowReport);
    if (onRowEnded)
        onRowEnded(rowReport);
}

void Submitter::reportRunEnd()
{
    QString notSubmitted;
    QString unknown;
    int failed = 0;
    for (const RowReport& row : std::as_const(m_summary.rows)) {
        if (row.outcome == RowReport::Outcome::Failed || row.outcome == RowReport::Outcome::Refused) {
            ++failed;
            notSubmitted += QStringLiteral("\n* %1 (%2)").arg(row.carnival, row.reason);
        } else if (row.outcome == RowReport::Outcome::Unknown) {
            unknown += QStringLiteral("\n* %1 (%2)").arg(row.carnival, row.reason);
        }
    }
    const QString unknownPart =
        unknown.isEmpty() ? QString() : QStringLiteral("\n\n") + tr("Outcome unknown:") + unknown;
    if (m_summary.end != RunEnd::Closed)
        m_controls.setText(
            Controls::StatusBar,
            tr("Auto Submit: %1 of %2 submitted").arg(m_summary.submitted).arg(m_summary.total));
    switch (m_summary.end) {
    case RunEnd::Finished:
        m_desktop.showMessage(
            finishedMessage(m_summary.submitted) +
            (failed > 0 ? QStringLiteral("\n\n") + tr("Not submitted:") + notSubmitted : QString()) +
            unknownPart);
        return;
    case RunEnd::Aborted:
        m_desktop.showMessage(abortedMessage(m_summary.submitted, m_summary.total) + unknownPart);
        return;
    case RunEnd::Failed:
        m_desktop.showMessage(translated("Submitter", kRunFailed) + unknownPart);
        return;
    case RunEnd::NotRecorded:
    case RunEnd::Refused:
        m_desktop.showMessage(m_summary.stopReason + unknownPart);
        return;
    case RunEnd::Busy:
        m_desktop.showMessage(
            m_summary.stopReason +
            (failed > 0 ? QStringLiteral("\n\n") + tr("Not submitted:") + notSubmitted : QString()) +
            unknownPart);
        return;
    case RunEnd::NotStarted:
    case RunEnd::Closed:
        return; // the window is gone; a box now would only hold up the program's end
    }
}

// --- Manual Submit ---

void Submitter::manualSubmit()
{
    if (m_submitting || m_closing)
        return;
    if (manualSubmitChecksPass())
        submitSelectedRow();
}

bool Submitter::manualSubmitChecksPass()
{
    // The connection comes first here, unlike Auto Submit.
    if (!m_page.isOnline()) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kOfflineMessage));
        return false;
    }
    try {
        if (!permalinkFilled()) {
            m_desktop.showMessage(translated("Submitter", kPermalinkEmpty));
            return false;
        }
        if (!Permalink::isAcceptable(m_tab.view.fieldValue(kPermalinkField))) {
            m_desktop.showMessage(translated("Permalink", Permalink::kNotAcceptable));
            return false;
        }
        if (!m_page.onDefaultPage(m_tab.view)) {
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kNotDefaultPageMessage));
            return false;
        }
        return true;
    } catch (const std::exception&) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
        return false;
    }
}

void Submitter::submitSelectedRow()
{
    const int gridRow = m_tab.grid.currentRow();
    const CarnivalEntry entry = m_tab.grid.entry(gridRow);
    if (entry.carnivalRef.isEmpty()) {
        m_desktop.showMessage(translated("Submitter", kNoCarnivalInRow));
        return;
    }
    const RunRow row{gridRow, entry.carnival, entry.carnivalRef, entry.category, entry.categoryRef};
    SubmittingScope scope(m_submitting);
    RunLock lock(m_history);
    m_summary = RunSummary{};
    if (!historyAllowsRun(lock)) {
        m_desktop.showMessage(m_summary.stopReason);
        return;
    }
    const auto notSubmitted = [&](const QString& reason) {
        m_controls.setText(Controls::StatusBar, tr("Not submitted to %1 (%2)").arg(entry.carnival, reason));
        m_desktop.showMessage(tr("Not submitted:") +
                              QStringLiteral("\n* %1 (%2)").arg(entry.carnival, reason));
    };
    try {
        m_permalink = m_tab.view.fieldValue(kPermalinkField);
        m_postTitle = m_tab.view.fieldValue(kTitleField);
        if (m_history.submittedCarnivals(m_permalink).contains(entry.carnivalRef) &&
            m_desktop.ask(
                kTitle,
                tr("%1 already has this post (%2). Submit it again?").arg(entry.carnival, m_permalink),
                {Desktop::Answer::Yes, Desktop::Answer::No}) != Desktop::Answer::Yes)
            return;
        // The form may no longer hold what the selection wrote into it: write the row again.
        Element button;
        const QString notWritten = writeRow(row, button);
        if (!notWritten.isEmpty()) {
            SubmissionAttempt attempt = attemptFor(row);
            attempt.outcome = SubmissionAttempt::Outcome::Failed;
            attempt.reason = notWritten;
            m_history.add(attempt);
            notSubmitted(notWritten);
            return;
        }
        m_desktop.setFocus(m_tab.grid.objectName());
        const qint64 id = m_history.add(attemptFor(row));
        if (id == 0) {
            m_desktop.showMessage(recordFailedMessage(entry.carnival, m_history.problem()));
            return;
        }
        const AnswerInfo answer = clickAndWait(button, false);
        switch (answer.answer) {
        case Answer::Loaded: {
            const Judgement judged = judgeAnswer();
            m_history.finish(id, judged.outcome, judged.words, answer.status, judged.evidence);
            if (judged.outcome == SubmissionAttempt::Outcome::Submitted)
                m_controls.setText(Controls::StatusBar, submittedStatus(entry.carnival));
            else if (judged.outcome == SubmissionAttempt::Outcome::Refused)
                notSubmitted(judged.words);
            else
                m_desktop.showMessage(
                    tr("Outcome unknown:") +
                    QStringLiteral("\n* %1 (%2: %3)").arg(entry.carnival, judged.words, kUnknownAdvice));
            return;
        }
        case Answer::HttpError: {
            const QString reason = httpReason(answer.status);
            m_history.finish(id, SubmissionAttempt::Outcome::Failed, reason, answer.status, evidenceOfPage());
            notSubmitted(reason);
            return;
        }
        case Answer::NeverSent:
            m_history.finish(id, SubmissionAttempt::Outcome::Failed,
                             QStringLiteral("the directory could not be reached"), 0);
            break;
        case Answer::NotLoaded:
        case Answer::TimedOut:
        case Answer::Escaped:
            m_history.finish(id, SubmissionAttempt::Outcome::Unknown, QStringLiteral("no answer"), 0);
            break;
        case Answer::Closed:
            m_history.finish(id, SubmissionAttempt::Outcome::Unknown,
                             QStringLiteral("the window was closed before the answer came"), 0);
            return;
        }
    } catch (const std::exception&) {
        // reported below, as a page that did not answer
    }
    m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
}
