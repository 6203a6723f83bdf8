// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/AnswerCopies.h"
#include "site/BrowserView.h"
#include "site/DirectoryProfile.h"
#include "site/SubmissionHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>

/// One run of a post to a list of carnivals, as a job: start() returns at once, the run goes on in
/// the event loop, driven by one timer and the view's signals, and finished() reports how it ended.
///
/// Each row: a pause (the pace), the form written and read back in one page operation (waiting for
/// the page to be ready), the checks of what will be sent, the pending record written durably, the
/// click, the answer awaited and judged by the directory's profile, the record finished. No record,
/// no post. An answer that was not read is "unknown", never taken for done or failed.
///
/// cancel() (Esc) sends nothing more; a post under way still gets a short wait for its answer.
/// close() (the window goes) ends the run at once. A question only the user can answer (a captcha,
/// a login) pauses the run until resume() where pausing is allowed; elsewhere it ends the run.
class SubmissionRun final : public QObject
{
    Q_OBJECT

public:
    /// The least time between two submitted rows.
    static constexpr int kPaceMs = 500;
    /// How long a post waits for its answer.
    static constexpr int kAnswerTimeoutMs = 60000;
    /// How long a load of the form itself may take.
    static constexpr int kFormTimeoutMs = 30000;
    /// How long Esc, pressed while a post's answer loads, still waits for that answer.
    static constexpr int kEscAnswerGraceMs = 5000;
    /// The longest Retry-After of a busy answer that the run waits for; a longer one ends it.
    static constexpr int kMaxRetryAfterSeconds = 120;
    /// The first pause after a busy answer without Retry-After; it doubles with each busy answer.
    static constexpr int kFirstBackOffSeconds = 5;
    /// Busy answers in a row that end the run.
    static constexpr int kBusyLimit = 3;
    /// Times a row is written again into a page that was replaced under it.
    static constexpr int kPageChangeLimit = 3;

    static inline const QString kCategoryGone = QStringLiteral("category no longer offered");
    static inline const QString kCarnivalGone = QStringLiteral("carnival no longer offered");
    static inline const QString kCarnivalClosed = QStringLiteral("carnival closed");
    static inline const QString kUnknownAdvice =
        QStringLiteral("the post may or may not have arrived; check the directory");
    static inline const QString kNoPermalinkField =
        QStringLiteral("the form has no permalink field: the directory's form has changed");

    struct Row
    {
        int gridRow = 0;
        QString carnival;
        QString carnivalRef;
        QString category;
        QString categoryRef;
    };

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
        int gridRow = -1;
    };
    enum class End
    {
        NotStarted, // a check failed, or the user said No or Cancel
        Finished,
        Aborted,
        Failed,
        Closed,
        NotRecorded, // the history could not record a row: the run stopped before its post
        Refused,     // the history cannot be trusted or used, or another run holds it: nothing sent
        Busy,        // the directory answered busy too often or asked for too long a wait
        AskedUser    // the directory asked what only the user can answer, where nobody can
    };
    /// What a run did, row by row.
    struct Summary
    {
        End end = End::NotStarted;
        int total = 0; // the rows the run set out to submit
        int submitted = 0;
        QList<RowReport> rows;
        QString stopReason; // why a run ended NotRecorded, Refused, Busy or AskedUser
    };

    /// The run's waits; tests shorten them.
    struct Timing
    {
        int paceMs = kPaceMs;
        int answerTimeoutMs = kAnswerTimeoutMs;
        int formTimeoutMs = kFormTimeoutMs;
        int escAnswerGraceMs = kEscAnswerGraceMs;
        int secondMs = 1000; // the unit of a busy directory's Retry-After and of the back-off
    };

    /// What a run is given as it starts.
    struct Setup
    {
        Timing timing;
        QList<Row> rows;
        QString formAddress;
        /// The user's fields of the form (permalink first among them), written into every row's form.
        QList<QPair<QString, QString>> fields;
        QString permalink;
        QString postTitle;
        QString listFile;
        /// Rows left out (already done), with why: written to the history before the first post.
        QList<QPair<Row, QString>> skipped;
        /// The user can answer the page's questions (a window shows it): the run pauses for them.
        bool canPause = true;
        /// One row chosen by the user: no pace before it.
        bool manual = false;
        /// Where each answer's copy goes (the run's folder already started); none kept when null.
        const AnswerCopies* copies = nullptr;
    };

    SubmissionRun(BrowserView& view, SubmissionHistory& history, const DirectoryProfile& profile, Setup setup,
                  QObject* parent = nullptr);

    void start();
    /// Esc: nothing more is sent; the answer under way is still read for a short while.
    void cancel();
    /// The window is closing: the run ends now, the row under way unknown if its post left.
    void close();
    /// Continue after the user answered the page's question.
    void resume();

    bool isRunning() const { return m_state != State::Idle && m_state != State::Done; }
    bool isPaused() const { return m_state == State::Paused; }
    const Summary& summary() const { return m_summary; }

    /// The words shown while the run waits for the user.
    static QString askUserMessage();
    static QString loginMessage();

signals:
    void rowStarted(int number, int total, const QString& carnival, int gridRow);
    void rowFinished(const SubmissionRun::RowReport& report);
    void progressed(int done, int total);
    /// A busy directory is waited out: seconds left, and why.
    void waiting(int seconds, const QString& reason);
    /// The run waits for the user to answer in the page and press Continue.
    void paused(const QString& message);
    void resumed();
    void finished(const SubmissionRun::Summary& summary);

private:
    enum class State
    {
        Idle,
        Pacing,
        LoadingForm,
        Filling,
        Sending,
        AwaitingAnswer,
        SavingCopy,
        ReadingAnswer,
        BackingOff,
        Paused,
        Done
    };

    void beginRow();
    void fillRow();
    void reloadForm();
    void formLoaded();
    void rowFilled(const FormState& state);
    /// Why the filled form must not be sent; empty when it may.
    QString problemWith(const FormState& state, bool& stopsRun, bool& asksUser) const;
    void send();
    void clicked(bool sent);
    void answerLoaded();
    /// Keeps a copy of the answer page for the row's record, then reads it.
    void saveAnswerCopy();
    void readAnswer();
    void answerRead(const std::optional<PageAnswer>& page);
    void busyAnswer(const LoadResult& load, const AnswerEvidence& evidence);
    void backOffTick();
    void timerFired();
    void pauseForUser(const QString& message);

    /// Ends the row under way with an outcome; the run goes on with the next row unless stopped.
    void rowEnded(RowReport::Outcome outcome, const QString& reason);
    /// Reports the row under way as ended, without going on.
    void reportRow(RowReport::Outcome outcome, const QString& reason);
    /// The form could not be brought back: the run ends.
    void formLost();
    void nextRow();
    void endRun(End end, const QString& stopReason = {});
    bool finishRecord(SubmissionAttempt::Outcome outcome, const QString& why, int status,
                      const AnswerEvidence& evidence = {});
    bool writeSkippedRows();
    /// The row's pending record, written once per row before anything of it can be sent.
    bool writePendingRecord();
    /// A pending record whose row was not sent goes: nothing happened.
    void discardUnsentRecord();
    /// The row's form was clicked and its answer is awaited or read: its record stays, whatever comes.
    bool rowWasSent() const;
    SubmissionAttempt attemptFor(const Row& row) const;
    FormFill fillFor(const Row& row) const;
    void startTimer(int milliseconds);
    const Row& row() const { return m_setup.rows[m_index]; }
    int total() const { return static_cast<int>(m_setup.rows.size()); }

    BrowserView& m_view;
    SubmissionHistory& m_history;
    DirectoryProfile m_profile;
    Setup m_setup;
    Summary m_summary;
    State m_state = State::Idle;
    QTimer m_timer;
    QElapsedTimer m_sinceAnswer; // since the last answer loaded: the pace counts from there
    QMetaObject::Connection m_loadStarted;
    QMetaObject::Connection m_loadFinished;
    int m_index = 0;
    int m_step = 0;        // the page operation awaited; an older one's late answer is dropped
    qint64 m_recordId = 0; // the row's pending record, 0 when none is open
    QString m_answerCopy;  // the copy of the answer under way, linked to its record when finished
    bool m_loadSeen = false;
    bool m_cancelled = false;
    bool m_historyFailed = false;
    int m_pageChanges = 0;
    int m_formLoads = 0;
    int m_busyInARow = 0;
    int m_backOffLeft = 0;
    int m_lastStatus = 0;
    QSet<QString> m_knownFields; // the fields the run knows; any other empty one is a question
};

Q_DECLARE_METATYPE(SubmissionRun::RowReport)
Q_DECLARE_METATYPE(SubmissionRun::Summary)
