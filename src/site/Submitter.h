// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/BrowserView.h"
#include "site/DirectoryProfile.h"
#include "site/FormTab.h"
#include "site/SubmissionHistory.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class ControlStates;
class LoadWatch;
class PageAccess;
class Desktop;

/// Submitting the post in the first tab's form to the carnivals of its list: Auto Submit (checks,
/// one question, then the run from the current row to the last, abortable with Esc) and Manual
/// Submit of the selected row. Enter on the first tab is Auto Submit.
///
/// A row's answer is judged by what the page says (DirectoryProfile): a confirmation makes it
/// submitted, an error or a login wall refused with the directory's words, an HTTP error failed,
/// and a page that says neither "unknown". Busy answers (429, 503) are waited out and tried again;
/// a directory busy three times in a row ends the run.
///
/// The run owns its rows: it takes them from the list as it starts, so that nothing the user does
/// during the run changes what it sends. Each row gets its own carnival and category, and every
/// attempt is written to the submission history: pending, durably, before its click (no record, no
/// post), its outcome after. A run holds the history's lock. A post whose answer was not read is
/// "unknown", never taken for done or failed. The run waits in the event loop: the window stays live
/// and an Esc press, however short, sends nothing more (the answer under way is still read).
///
/// The run depends on the logic only (a view, a list, a desktop, control states), so that a driver
/// without any window can run it too.
class Submitter final
{
    Q_DECLARE_TR_FUNCTIONS(Submitter)

public:
    /// The least time between two submitted rows of a run.
    static constexpr int kPaceMs = 500;
    /// How long a submission waits for the view to load the answer.
    static constexpr int kAnswerTimeoutMs = 60000;
    /// The longest spell of waiting for events before the answer is looked at again.
    static constexpr int kPollMs = 5;
    /// How long an Esc pressed while a post's answer loads still waits for that answer, so that the
    /// post's outcome is known rather than unknown.
    static constexpr int kEscAnswerGraceMs = 5000;
    /// The longest Retry-After of a 429 or 503 answer that the run waits for; a longer one ends it.
    static constexpr int kMaxRetryAfterSeconds = 120;
    /// The first pause after a busy answer without Retry-After; it doubles with each busy answer.
    static constexpr int kFirstBackOffSeconds = 5;
    /// Busy answers in a row that end the run.
    static constexpr int kBusyLimit = 3;

    static inline const QString kNothingInList =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "Nothing in List"));
    static inline const QString kAborted =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "Auto Submit Aborted"));
    static inline const QString kRunFailed = QStringLiteral(QT_TRANSLATE_NOOP(
        "Submitter", "Exception error - unable to Auto Submit\n\n"
                     "Try clicking \"Reset Page\" button to return to the default web page"));
    static inline const QString kPermalinkEmpty =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "The Permalink URL field is empty"));
    static inline const QString kNoCarnivalInRow =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "The selected row holds no carnival"));
    static inline const QString kCategoryGone = QStringLiteral("category no longer offered");
    static inline const QString kCarnivalGone = QStringLiteral("carnival no longer offered");
    static inline const QString kCarnivalClosed = QStringLiteral("carnival closed");
    static inline const QString kUnknownAdvice =
        QStringLiteral("the post may or may not have arrived; check the directory");
    /// The run does not start: nothing may be posted that the history cannot record.
    static QString notRecordedMessage(const QString& problem);
    /// The run stopped before the post to carnival, whose pending record could not be written.
    static QString recordFailedMessage(const QString& carnival, const QString& problem);
    /// The history was started anew: "already done" cannot be checked.
    static QString untrustedHistoryQuestion(int carnivals);
    /// A run longer than this asks more pointedly before it starts.
    static constexpr int kLongRun = 1000;
    /// "Auto Submit Aborted", and how many carnivals had been sent to.
    static QString abortedMessage(int submitted, int total);
    /// A run whose every carnival was left out: "All N carnivals already have this post".
    static QString nothingLeftMessage(int done, int unknown);
    /// "Finished Processing\n\nAuto Submit processed N items in list".
    static QString finishedMessage(int submitted);
    /// The status-bar line after a manual submission.
    static QString submittedStatus(const QString& carnival);
    /// "Submit <permalink> to N carnivals?"
    static QString startQuestion(const QString& permalink, int carnivals);
    /// "Submitting k of N: <carnival>"
    static QString progressStatus(int number, int total, const QString& carnival);
    /// "HTTP 500" and the like.
    static QString httpReason(int status);
    /// Why a run ended on busy answers: three in a row, or a wait longer than the run keeps.
    static QString busyMessage(int status, int retryAfter);

    /// How a row of a run ended.
    struct RowReport
    {
        enum class Outcome
        {
            Submitted,
            Failed,
            Skipped,
            Unknown, // the post may have left; also an earlier unknown one that was not sent again
            Refused  // the directory said no; reason holds its words
        };
        int number = 0; // 1 to total; 0 for a skipped row
        int total = 0;
        QString carnival;
        QString carnivalRef;
        Outcome outcome = Outcome::Submitted;
        QString reason;
    };
    enum class RunEnd
    {
        NotStarted, // a check failed, or the user said No or Cancel
        Finished,
        Aborted,
        Failed,
        Closed,
        NotRecorded, // the history could not record a row: the run stopped before its post
        Refused,     // the history cannot be trusted or used, or another run holds it: nothing sent
        Busy         // the directory answered busy too often or asked for too long a wait
    };
    /// What the last run did, row by row.
    struct RunSummary
    {
        RunEnd end = RunEnd::NotStarted;
        int total = 0; // the rows the run set out to submit
        int submitted = 0;
        QList<RowReport> rows;
        QString stopReason; // why a run ended NotRecorded, Refused or Busy
    };

    /// tab is the first tab: its view shows the form, its grid is the current list. listFile names
    /// the list's file for the history (empty when it has none).
    Submitter(PageAccess& page, Desktop& desktop, ControlStates& controls, const FormTab& tab,
              SubmissionHistory& history, std::function<QString()> listFile = {});

    /// Auto Submit (the button and Enter): the permalink, connection, page and list checks, the
    /// starting question, then the run.
    void autoSubmit();
    /// The question and the run from the grid's current row to its last, without the checks. Throws
    /// PageError when the view holds no HTML document as it starts.
    void submitFromCurrentRow();
    /// Manual Submit: the connection, permalink and page checks, then the selected row alone.
    void manualSubmit();
    /// The window is closing: a submission under way ends at its next step, without a message, and
    /// none starts any more.
    void stopForClose() { m_closing = true; }
    /// A submission is under way.
    bool isSubmitting() const { return m_submitting; }
    /// The signs by which answers are judged (the defaults until set).
    void setProfile(const DirectoryProfile& profile) { m_profile = profile; }
    const DirectoryProfile& profile() const { return m_profile; }

    const RunSummary& lastRun() const { return m_summary; }
    /// Called as each row of a run ends (skipped rows first, as the run starts).
    std::function<void(const RowReport&)> onRowEnded;
    /// Called as each row of a run starts: its number (1 to total), the total and the carnival.
    std::function<void(int, int, const QString&)> onRowStarted;

private:
    enum class Answer
    {
        Loaded,    // an answer below 400
        HttpError, // an answer of 400 or more
        Escaped,
        NotLoaded, // the load failed without an HTTP answer; the post may have left
        NeverSent, // the load failed before the post could leave (connection refused, no such host)
        TimedOut,
        Closed
    };
    struct AnswerInfo
    {
        Answer answer = Answer::NotLoaded;
        int status = 0;
        int retryAfter = -1;
    };
    struct RunRow
    {
        int gridRow = 0;
        QString carnival;
        QString carnivalRef;
        QString category;
        QString categoryRef;
    };
    enum class RowEnd
    {
        Submitted,
        Failed,  // the row failed; the run goes on
        Refused, // the directory said no; the run goes on
        Unknown, // the answer said neither yes nor no; the run goes on
        Busy,    // the directory is busy: the run ends
        Aborted, // Esc
        RunFailed,
        Closed,
        NotRecorded
    };

    bool autoSubmitChecksPass();
    bool manualSubmitChecksPass();
    bool permalinkFilled();
    bool askToStart(QList<RunRow>& rows, QList<RunRow>& skipped);
    void runRows(const QList<RunRow>& rows);
    RowEnd submitRow(const RunRow& row, int number, int total, QString& reason, int& status, bool& unknown);
    class RunLock;
    bool historyAllowsRun(RunLock& lock);
    /// Writes the run's skipped rows, once, before its first post: a run that posts nothing leaves no row.
    bool writeSkippedRows();
    bool waitPace(int milliseconds, bool countdown, const QString& carnival, int status);
    bool formReady();
    bool reloadForm();
    /// Writes the row's carnival and category into the form; empty when done, else the reason.
    /// button is the form's submit button, taken from the same document: a click on it fails if
    /// the page is replaced in between, rather than posting another page's form.
    QString writeRow(const RunRow& row, Element& button);
    QList<QPair<QString, QString>> readTextFields();
    /// Clicks the submit button and waits for the view to load the answer.
    AnswerInfo clickAndWait(Element button, bool escAborts);
    AnswerInfo waitForAnswer(const LoadWatch& watch, bool escAborts);
    struct Judgement
    {
        SubmissionAttempt::Outcome outcome = SubmissionAttempt::Outcome::Unknown;
        QString words; // the directory's refusal, or why the outcome is unknown
        AnswerEvidence evidence;
    };
    /// Reads the answer page once and judges it by the profile; a page that cannot be read is unknown.
    Judgement judgeAnswer();
    /// What the page shows, for the history; empty where it cannot be read.
    AnswerEvidence evidenceOfPage();
    static AnswerEvidence evidenceOf(const PageAnswer& page);
    QString locationOrNothing();
    void submitSelectedRow();
    void showRunState(bool visible);
    void setProgress(int done, int total);
    void report(const RunRow& row, int number, int total, RowReport::Outcome outcome, const QString& reason);
    void reportRunEnd();
    SubmissionAttempt attemptFor(const RunRow& row) const;

    PageAccess& m_page;
    Desktop& m_desktop;
    ControlStates& m_controls;
    FormTab m_tab;
    SubmissionHistory& m_history;
    std::function<QString()> m_listFile;
    bool m_submitting = false;
    bool m_closing = false;
    bool m_escSeen = false;       // Esc ended the run; the answer under way is still read
    bool m_historyFailed = false; // an outcome could not be written: the run ends after its row
    QSet<QString> m_unknownRefs;  // carnivals of the run whose earlier outcome is unknown
    int m_busyInARow = 0;         // busy answers (429, 503) since the last other answer
    DirectoryProfile m_profile = DirectoryProfile::defaults();
    QList<SubmissionAttempt> m_skippedToWrite;
    int m_listedTwice = 0;
    RunSummary m_summary;
    // The form's text fields as they stood when the run started, and the post they describe.
    QList<QPair<QString, QString>> m_fields;
    QString m_permalink;
    QString m_postTitle;
};
