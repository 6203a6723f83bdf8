// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/Submitter.h"

#include "lists/CarnivalList.h"
#include "platform/Desktop.h"
#include "platform/Translated.h"
#include "site/BrowserView.h"
#include "site/PageAccess.h"
#include "site/Permalink.h"
#include "site/SubmitPage.h"

#include <QSet>

#include <algorithm>

namespace {
// The permalink field's name as a QString, built once and used in every lookup of that field
// below.
const QString kPermalinkField = QString::fromLatin1(SubmitPage::kPermalinkField);
// The directory's form names the post's title "post_title"; older forms "title".
const QStringList kTitleFields = {QStringLiteral("post_title"), QString::fromLatin1(SubmitPage::kTitleField)};
const QString kTitle = QStringLiteral("Vorlix Pro");

// Joins carnival names for the start question; for example {"A", "B"} gives "A, B", and an empty
// list gives an empty string.
QString joinedNames(const QStringList& names)
{
    return names.join(QStringLiteral(", "));
}
} // namespace

// The refusal shown when the history is not open: a fixed sentence, a blank line, then the
// history's own description of its problem.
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

// Asked instead of the full start question when the history cannot tell earlier attempts;
// carnivals is the number of rows that would be sent, none of them skipped.
QString Submitter::untrustedHistoryQuestion(int carnivals)
{
    return tr("The submission history could not be read. Carnivals of this list may have received this post "
              "already. Submit to all %1 anyway?")
        .arg(carnivals);
}

// Counts only the rows that were submitted, not the run's total, so failed rows do not add to the
// number shown.
QString Submitter::finishedMessage(int submitted)
{
    return tr("Finished Processing\n\nAuto Submit processed %1 items in list").arg(submitted);
}

QString Submitter::abortedMessage(int submitted, int total)
{
    return translated("Submitter", kAborted) + QStringLiteral("\n\n") +
           tr("%1 of %2 carnivals were submitted before it stopped.").arg(submitted).arg(total);
}

// done counts the skipped carnivals already submitted, unknown those whose earlier outcome is
// unknown. With no unknowns, done of 1 gives the singular sentence and 3 gives "All 3 carnivals
// already have this post".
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

QString Submitter::stoppedMessage(const QString& reason)
{
    return tr("The run stopped: %1.").arg(reason);
}

QString Submitter::submittedStatus(const QString& carnival)
{
    return tr("Submitted to %1").arg(carnival);
}

// The singular wording is chosen for exactly one carnival; 0 or 2 take the plural form.
QString Submitter::startQuestion(const QString& permalink, int carnivals)
{
    return carnivals == 1 ? tr("Submit %1 to 1 carnival?").arg(permalink)
                          : tr("Submit %1 to %2 carnivals?").arg(permalink).arg(carnivals);
}

QString Submitter::progressStatus(int number, int total, const QString& carnival)
{
    return tr("Submitting %1 of %2: %3").arg(number).arg(total).arg(carnival);
}

// For example 503 gives "HTTP 503"; the text is not translated.
QString Submitter::httpReason(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

// A retryAfter above kMaxRetryAfterSeconds means the run stopped on one wait that was too long.
// Otherwise it stopped after kBusyLimit busy answers in a row, and retryAfter is not shown.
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

// The page, desktop and history are held by reference and must outlive the Submitter. The tab is
// copied into m_tab, and listFile may be empty.
Submitter::Submitter(PageAccess& page, Desktop& desktop, const FormTab& tab, SubmissionHistory& history,
                     std::function<QString()> listFile, QObject* parent)
    : QObject(parent), m_page(page), m_desktop(desktop), m_tab(tab), m_history(history),
      m_listFile(std::move(listFile))
{}

// A history lock still held when the object goes is released here, so a later run can take it.
Submitter::~Submitter()
{
    // Whoever listens may be gone already: the run under way ends without telling anyone.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_run)
        m_run->close();
    if (m_locked)
        m_history.unlockRun();
}

// Does nothing during a manual submission: Esc only aborts an Auto Submit run.
void Submitter::cancel()
{
    if (m_run && !m_manual)
        m_run->cancel();
}

// Forwards the user's Continue to the run under way; without a run it does nothing.
void Submitter::resume()
{
    if (m_run)
        m_run->resume();
}

// Leaves m_closing unset, so if the window stays open a later Auto or Manual Submit can still
// start.
void Submitter::endForClose()
{
    if (m_run)
        m_run->close();
}

// Once m_closing is set, autoSubmit, submitFromCurrentRow and manualSubmit return at once, and
// nothing here resets it.
void Submitter::stopForClose()
{
    m_closing = true;
    endForClose();
}

// --- Auto Submit ---

void Submitter::autoSubmit()
{
    // A second start while a run is under way would write into the page the run is waiting for.
    if (isSubmitting() || m_closing)
        return;
    // The summary is reset before the checks so that lastRun() no longer describes an earlier run,
    // even when a check fails.
    m_summary = RunSummary{};
    if (autoSubmitChecksPass())
        submitFromCurrentRow();
}

// The checks run in order: permalink, connection, default page, list size. The first one that
// fails shows its message and stops the rest. Any std::exception thrown while checking shows the
// general page error instead.
bool Submitter::autoSubmitChecksPass()
{
    try {
        if (const QString problem = permalinkProblem(); !problem.isEmpty()) {
            m_desktop.showMessage(problem);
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
        // A list of one row or none counts as having nothing to submit.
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

// Returns empty for a filled, acceptable permalink. An empty field gives one of two messages,
// depending on whether the form has any element by that name.
QString Submitter::permalinkProblem()
{
    const QString permalink = m_tab.view.fieldValue(kPermalinkField);
    if (!permalink.isEmpty())
        return Permalink::isAcceptable(permalink) ? QString()
                                                  : translated("Permalink", Permalink::kNotAcceptable);
    // A field the form no longer has cannot have been filled: the form changed, not the user.
    if (m_tab.view.elementsNamed(kPermalinkField).isEmpty())
        return translated("Submitter", kNoPermalinkField);
    return translated("Submitter", kPermalinkEmpty);
}

// Returns the first non-empty value in kTitleFields order, so "post_title" wins over "title". It
// is empty when both are empty or missing.
QString Submitter::postTitle()
{
    const QStringList values = m_tab.view.fieldValues(kTitleFields);
    for (const QString& value : values)
        if (!value.isEmpty())
            return value;
    return QString();
}

void Submitter::submitFromCurrentRow()
{
    if (isSubmitting() || m_closing)
        return;
    m_summary = RunSummary{};
    m_manual = false;
    // Throws before anything is locked or asked, so the caller only has to handle PageError.
    if (!m_tab.view.hasDocument())
        throw PageError(m_tab.noDocumentError);

    // The run's rows, taken now: what the user does to the list during the run changes none of them.
    QList<RunRow> rows;
    QSet<QString> listed;
    m_listedTwice = 0;
    const CarnivalList& grid = m_tab.grid;
    // A negative current row, where nothing is selected, starts from row 0.
    for (int row = std::max(0, grid.currentRow()); row < grid.rows(); ++row) {
        const CarnivalEntry entry = grid.entry(row);
        // A blank row has no carnival to submit to: sending it would post a form without one.
        if (entry.carnivalRef.isEmpty())
            continue;
        // A carnival listed twice gets the post once.
        if (listed.contains(entry.carnivalRef)) {
            // Counted only for the start question; the duplicate row is not added to rows.
            ++m_listedTwice;
            continue;
        }
        listed.insert(entry.carnivalRef);
        // The grid row is kept with each entry so the run can highlight the row it came from.
        rows.append({row, entry.carnival, entry.carnivalRef, entry.category, entry.categoryRef});
    }
    // The permalink, the title and every text field are read once here and handed to the run in
    // its setup.
    m_permalink = m_tab.view.fieldValue(kPermalinkField);
    m_postTitle = postTitle();
    SubmissionRun::Setup setup;
    setup.fields = readTextFields();
    // Cleared for each run: askToStart fills it, and the skipped rows are reported against it
    // below.
    m_unknownRefs.clear();

    QList<RunRow> skipped;
    // With no rows at all the history is neither locked nor asked, and the run starts with nothing
    // to send.
    if (!rows.isEmpty()) {
        // historyAllowsRun has already set end to Refused and stored the reason, which
        // reportRunEnd shows before runFinished.
        if (!historyAllowsRun()) {
            reportRunEnd();
            emit runFinished();
            return;
        }
        // A history that knows earlier attempts gets the full question, which can skip rows.
        // Otherwise a plain yes/no warns that repeats cannot be checked, and no row is skipped.
        const bool asked =
            m_history.knowsEarlierAttempts()
                ? askToStart(rows, skipped)
                : m_desktop.ask(kTitle, untrustedHistoryQuestion(static_cast<int>(rows.size())),
                                {Desktop::Answer::Yes, Desktop::Answer::No}) == Desktop::Answer::Yes;
        // endWithoutRun releases the lock that historyAllowsRun took.
        if (!asked) {
            endWithoutRun(RunEnd::NotStarted);
            return;
        }
    }
    // Counts only the rows to be sent; for example 10 rows with 3 skipped gives a total of 7.
    m_summary.total = static_cast<int>(rows.size());
    // Each skipped row is reported at once with number 0, before anything is sent, and is also
    // handed to the run through setup.skipped.
    for (const RunRow& row : std::as_const(skipped)) {
        const bool unknown = m_unknownRefs.contains(row.carnivalRef);
        const QString reason =
            unknown ? QStringLiteral("outcome unknown, not sent again") : QStringLiteral("already submitted");
        setup.skipped.append({row, reason});
        const RowReport report{0,
                               m_summary.total,
                               row.carnival,
                               row.carnivalRef,
                               unknown ? RowReport::Outcome::Unknown : RowReport::Outcome::Skipped,
                               unknown ? kUnknownAdvice : reason,
                               row.gridRow};
        m_summary.rows.append(report);
        emit rowFinished(report);
    }
    // Every row was skipped. For example, 5 skipped with 2 unknown gives nothingLeftMessage(3, 2).
    if (rows.isEmpty() && !skipped.isEmpty()) {
        // Every carnival was left out: there is no run to report, only why.
        const int unknown = static_cast<int>(m_unknownRefs.size());
        // This path ends through endWithoutRun, which does not call reportRunEnd, so only this one
        // message box is shown.
        m_summary.end = RunEnd::Finished;
        m_desktop.showMessage(nothingLeftMessage(static_cast<int>(skipped.size()) - unknown, unknown));
        endWithoutRun(RunEnd::Finished);
        return;
    }
    setup.rows = rows;
    startRun(std::move(setup));
}

// Ends a submission that never reached a SubmissionRun. The flag is cleared with the lock so the
// destructor does not release it a second time.
void Submitter::endWithoutRun(RunEnd end)
{
    if (m_locked) {
        m_history.unlockRun();
        m_locked = false;
    }
    m_summary.end = end;
    emit runFinished();
}

// m_locked is set only on success. On failure m_summary holds Refused and the reason for the
// caller to show.
bool Submitter::historyAllowsRun()
{
    // No post without a durable record: a history that cannot write, or that another run holds, sends
    // nothing.
    if (!m_history.isOpen()) {
        m_summary.end = RunEnd::Refused;
        m_summary.stopReason = notRecordedMessage(m_history.problem());
        return false;
    }
    QString why;
    if (!m_history.lockForRun(&why)) {
        m_summary.end = RunEnd::Refused;
        m_summary.stopReason = why;
        return false;
    }
    m_locked = true;
    return true;
}

// Sorts the rows against the history for this permalink. A carnival found in both the done and the
// unknown sets counts as done. rows is narrowed only when the user answers Yes to skipping.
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
    // The minutes are count × kPaceMs with integer division, so any part of a minute is dropped.
    if (count > kLongRun)
        text +=
            QStringLiteral("\n\n") + tr("That is more than %1 carnivals: the run takes at least %2 minutes.")
                                         .arg(kLongRun)
                                         .arg(count * kPaceMs / 60000);
    // doneRefs is a set and the rows are already free of duplicates, so each carnival is counted
    // once.
    if (!doneRefs.isEmpty())
        text += QStringLiteral("\n\n") + tr("It was already submitted to %1 of them.").arg(doneRefs.size());
    if (!unknownNames.isEmpty())
        text += QStringLiteral("\n\n") + tr("The outcome of an earlier submission to %1 is unknown: %2.")
                                             .arg(joinedNames(unknownNames), kUnknownAdvice);
    // Skipping is offered only when some row is done or unknown: Yes skips those rows, No sends
    // them all, Cancel stops. Without the offer, only Yes starts the run.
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
        // With No every row is sent, unknown ones included, so no row is reported as unknown
        // before the run.
        m_unknownRefs.clear(); // sent again: their outcome will be this run's
    }
    return true;
}

// Completes the setup from the Submitter's settings and creates the run as a child of this object.
// Its signals are relayed to the window, and its finished signal leads to runEnded.
void Submitter::startRun(SubmissionRun::Setup setup)
{
    setup.formAddress = m_page.address();
    setup.permalink = m_permalink;
    setup.postTitle = m_postTitle;
    setup.listFile = m_listFile ? m_listFile() : QString();
    setup.canPause = m_canPause;
    setup.timing = m_timing;
    // A run's copies go in a folder of its own; without one the run keeps none, and still runs.
    setup.copies = m_copies && m_copies->startRun() ? m_copies : nullptr;
    setup.manual = m_manual;
    m_run = new SubmissionRun(m_tab.view, m_history, m_profile, std::move(setup), this);
    CarnivalList& grid = m_tab.grid;
    // gridRow is checked against the list's present size, since the list may hold fewer rows now
    // than when the run took them.
    connect(m_run, &SubmissionRun::rowStarted, this,
            [this, &grid](int number, int total, const QString& carnival, int gridRow) {
                // The highlight follows the run; the user's clicks move it but not the run.
                if (!m_manual && gridRow < grid.rows())
                    grid.setCurrentRow(gridRow);
                if (!m_manual)
                    emit statusChanged(progressStatus(number, total, carnival));
                emit rowStarted(number, total, carnival);
            });
    // Only Submitted rows raise m_summary.submitted, which is the count the end messages report as
    // sent.
    connect(m_run, &SubmissionRun::rowFinished, this, [this](const RowReport& report) {
        m_summary.rows.append(report);
        if (report.outcome == RowReport::Outcome::Submitted)
            ++m_summary.submitted;
        emit rowFinished(report);
    });
    connect(m_run, &SubmissionRun::progressed, this, [this](int done, int total) {
        if (!m_manual)
            emit progressChanged(done, total);
    });
    // A positive seconds value is a back-off after a busy answer. Zero ends the wait and restores
    // the progress line from the values the second rowStarted connection stored.
    connect(m_run, &SubmissionRun::waiting, this, [this](int seconds, const QString& reason) {
        if (seconds > 0)
            emit statusChanged(tr("%1 is busy (%2): trying again in %3 s (Esc aborts)")
                                   .arg(m_runCarnival, reason)
                                   .arg(seconds));
        else
            emit statusChanged(progressStatus(m_runNumber, m_runTotal, m_runCarnival));
    });
    // A second connection to rowStarted keeps the row under way, which the waiting messages need.
    connect(m_run, &SubmissionRun::rowStarted, this, [this](int number, int total, const QString& carnival) {
        m_runNumber = number;
        m_runTotal = total;
        m_runCarnival = carnival;
    });
    connect(m_run, &SubmissionRun::paused, this, &Submitter::pausedForUser);
    connect(m_run, &SubmissionRun::resumed, this, &Submitter::resumedByUser);
    connect(m_run, &SubmissionRun::finished, this, &Submitter::runEnded);
    // Emitted before start(), so the window disables its controls before the first row begins.
    emit runningChanged(true);
    m_run->start();
}

// Only the end and the stop reason are taken from the run's summary. The rows and the submitted
// count were gathered from rowFinished as the run went.
void Submitter::runEnded(const RunSummary& summary)
{
    m_summary.end = summary.end;
    m_summary.stopReason = summary.stopReason;
    // deleteLater rather than delete, because this slot is called from the run's own finished
    // signal.
    if (m_run)
        m_run->deleteLater();
    m_run = nullptr;
    if (m_locked) {
        m_history.unlockRun();
        m_locked = false;
    }
    // A finished run leaves the list's last row current, as it always did.
    if (!m_manual && summary.end == RunEnd::Finished && m_tab.grid.rows() > 0)
        m_tab.grid.setCurrentRow(m_tab.grid.rows() - 1);
    emit runningChanged(false);
    if (m_manual)
        reportManualEnd();
    else
        reportRunEnd();
    emit runFinished();
}

// Pairs each text field's name with its value by position; values.value(i) gives an empty string
// where fewer values came back than names.
QList<QPair<QString, QString>> Submitter::readTextFields()
{
    QStringList names;
    for (const FormField& field : m_tab.view.textFields())
        names.append(field.name);
    const QStringList values = m_tab.view.fieldValues(names);
    QList<QPair<QString, QString>> fields;
    for (int i = 0; i < names.size(); ++i)
        fields.append({names[i], values.value(i)});
    return fields;
}

// Builds one message from m_summary. Failed and Refused rows go under "Not submitted" and Unknown
// rows under "Outcome unknown"; which parts are added depends on how the run ended.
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
    const QString notSubmittedPart =
        failed > 0 ? QStringLiteral("\n\n") + tr("Not submitted:") + notSubmitted : QString();
    // Also after a close: the window stays when the user takes the close back.
    emit statusChanged(tr("Auto Submit: %1 of %2 submitted").arg(m_summary.submitted).arg(m_summary.total));
    // Aborted, NotRecorded and Refused add only the unknown list; Finished, Failed, Busy and
    // AskedUser also add the not-submitted list.
    switch (m_summary.end) {
    case RunEnd::Finished:
        m_desktop.showMessage(finishedMessage(m_summary.submitted) + notSubmittedPart + unknownPart);
        return;
    case RunEnd::Aborted:
        m_desktop.showMessage(abortedMessage(m_summary.submitted, m_summary.total) + unknownPart);
        return;
    case RunEnd::Failed:
        // An empty stop reason falls back to the generic failure text; otherwise the reason is
        // worded by stoppedMessage.
        m_desktop.showMessage((m_summary.stopReason.isEmpty() ? translated("Submitter", kRunFailed)
                                                              : stoppedMessage(m_summary.stopReason)) +
                              notSubmittedPart + unknownPart);
        return;
    case RunEnd::NotRecorded:
    case RunEnd::Refused:
        m_desktop.showMessage(m_summary.stopReason + unknownPart);
        return;
    case RunEnd::Busy:
    case RunEnd::AskedUser:
        m_desktop.showMessage(m_summary.stopReason + notSubmittedPart + unknownPart);
        return;
    case RunEnd::NotStarted:
    case RunEnd::Closed:
        return; // the window is gone; a box now would only hold up the program's end
    }
}

// --- Manual Submit ---

void Submitter::manualSubmit()
{
    // The same guard as Auto Submit: no second start while a run is under way or the window is
    // closing.
    if (isSubmitting() || m_closing)
        return;
    if (manualSubmitChecksPass())
        submitSelectedRow();
}

// There is no list-size check here; the selected row itself is checked in submitSelectedRow.
bool Submitter::manualSubmitChecksPass()
{
    // The connection comes first here, unlike Auto Submit.
    if (!m_page.isOnline()) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kOfflineMessage));
        return false;
    }
    try {
        if (const QString problem = permalinkProblem(); !problem.isEmpty()) {
            m_desktop.showMessage(problem);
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

// A row without a carnival ref is refused before anything is reset or locked.
void Submitter::submitSelectedRow()
{
    const int gridRow = m_tab.grid.currentRow();
    const CarnivalEntry entry = m_tab.grid.entry(gridRow);
    if (entry.carnivalRef.isEmpty()) {
        m_desktop.showMessage(translated("Submitter", kNoCarnivalInRow));
        return;
    }
    m_summary = RunSummary{};
    m_manual = true;
    try {
        m_permalink = m_tab.view.fieldValue(kPermalinkField);
        m_postTitle = postTitle();
        // The refusal is shown here because reportManualEnd only runs after a run has started.
        if (!historyAllowsRun()) {
            m_desktop.showMessage(m_summary.stopReason);
            endWithoutRun(RunEnd::Refused);
            return;
        }
        // Only a carnival already submitted asks for confirmation; an earlier unknown outcome does
        // not hold up a manual submission.
        if (m_history.submittedCarnivals(m_permalink).contains(entry.carnivalRef) &&
            m_desktop.ask(
                kTitle,
                tr("%1 already has this post (%2). Submit it again?").arg(entry.carnival, m_permalink),
                {Desktop::Answer::Yes, Desktop::Answer::No}) != Desktop::Answer::Yes) {
            endWithoutRun(RunEnd::NotStarted);
            return;
        }
        SubmissionRun::Setup setup;
        setup.fields = readTextFields();
        setup.rows = {{gridRow, entry.carnival, entry.carnivalRef, entry.category, entry.categoryRef}};
        // A manual submission always has exactly one row, so the total is 1.
        m_summary.total = 1;
        // The keyboard leaves the page: an Enter meant for the page must not start anything there.
        m_tab.grid.requestFocus();
        startRun(std::move(setup));
    } catch (const std::exception&) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
        endWithoutRun(RunEnd::NotStarted);
    }
}

// Closed shows nothing. With no row report the run ended before its row: NotRecorded shows its
// stop reason, and every other end shows the page error.
void Submitter::reportManualEnd()
{
    if (m_summary.end == RunEnd::Closed)
        return;
    if (m_summary.rows.isEmpty()) {
        m_desktop.showMessage(m_summary.end == RunEnd::NotRecorded
                                  ? m_summary.stopReason
                                  : translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
        return;
    }
    const RowReport& row = m_summary.rows.constFirst();
    // A success only updates the status bar. Unknown shows a message box, and the other outcomes
    // update the status bar and show a box.
    switch (row.outcome) {
    case RowReport::Outcome::Submitted:
        emit statusChanged(submittedStatus(row.carnival));
        return;
    case RowReport::Outcome::Unknown:
        m_desktop.showMessage(tr("Outcome unknown:") +
                              QStringLiteral("\n* %1 (%2)").arg(row.carnival, row.reason));
        return;
    case RowReport::Outcome::Failed:
    case RowReport::Outcome::Refused:
    case RowReport::Outcome::Skipped:
        emit statusChanged(tr("Not submitted to %1 (%2)").arg(row.carnival, row.reason));
        m_desktop.showMessage(tr("Not submitted:") +
                              QStringLiteral("\n* %1 (%2)").arg(row.carnival, row.reason));
        return;
    }
}
