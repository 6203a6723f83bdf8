// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/BrowserView.h"
#include "site/DirectoryProfile.h"
#include "site/FormTab.h"
#include "site/SubmissionHistory.h"
#include "site/SubmissionRun.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class PageAccess;
class Desktop;

/// Submitting the post in the first tab's form to the carnivals of its list: Auto Submit (checks,
/// one question, then the run from the current row to the last, abortable with Esc) and Manual
/// Submit of the selected row. Enter on the first tab is Auto Submit.
///
/// The checks and the question happen at once; the run itself is a SubmissionRun job that goes on
/// in the event loop. The window waits on it: runningChanged, progress and status tell it what to
/// show and what to disable; cancel() is the main window's Esc. The run owns its rows: it takes
/// them from the list as it starts, so that nothing the user does during the run changes what it sends.
///
/// The run depends on the logic only (a view, a list, a desktop), so that a driver without any
/// window can run it too.
class Submitter final : public QObject
{
    Q_OBJECT

public:
    using RowReport = SubmissionRun::RowReport;
    using RunEnd = SubmissionRun::End;
    using RunSummary = SubmissionRun::Summary;

    static constexpr int kPaceMs = SubmissionRun::kPaceMs;
    static constexpr int kAnswerTimeoutMs = SubmissionRun::kAnswerTimeoutMs;
    static constexpr int kEscAnswerGraceMs = SubmissionRun::kEscAnswerGraceMs;
    static constexpr int kMaxRetryAfterSeconds = SubmissionRun::kMaxRetryAfterSeconds;
    static constexpr int kFirstBackOffSeconds = SubmissionRun::kFirstBackOffSeconds;
    static constexpr int kBusyLimit = SubmissionRun::kBusyLimit;

    static inline const QString kNothingInList =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "Nothing in List"));
    static inline const QString kAborted =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "Auto Submit Aborted"));
    static inline const QString kRunFailed = QStringLiteral(QT_TRANSLATE_NOOP(
        "Submitter", "Exception error - unable to Auto Submit\n\n"
                     "Try clicking \"Reset Page\" button to return to the default web page"));
    static inline const QString kPermalinkEmpty =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "The Permalink URL field is empty"));
    static inline const QString kNoPermalinkField = QStringLiteral(
        QT_TRANSLATE_NOOP("Submitter", "The form has no permalink field: the directory's form has changed"));
    static inline const QString kNoCarnivalInRow =
        QStringLiteral(QT_TRANSLATE_NOOP("Submitter", "The selected row holds no carnival"));
    static inline const QString kCategoryGone = SubmissionRun::kCategoryGone;
    static inline const QString kCarnivalGone = SubmissionRun::kCarnivalGone;
    static inline const QString kCarnivalClosed = SubmissionRun::kCarnivalClosed;
    static inline const QString kUnknownAdvice = SubmissionRun::kUnknownAdvice;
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
    /// The run ended early, for the reason given.
    static QString stoppedMessage(const QString& reason);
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

    /// tab is the first tab: its view shows the form, its grid is the current list. listFile names
    /// the list's file for the history (empty when it has none).
    Submitter(PageAccess& page, Desktop& desktop, const FormTab& tab, SubmissionHistory& history,
              std::function<QString()> listFile = {}, QObject* parent = nullptr);
    ~Submitter() override;

    /// Auto Submit (the button and Enter): the permalink, connection, page and list checks, the
    /// starting question, then the run starts.
    void autoSubmit();
    /// The question and the run from the grid's current row to its last, without the checks. Throws
    /// PageError when the view holds no HTML document as it starts.
    void submitFromCurrentRow();
    /// Manual Submit: the connection, permalink and page checks, then the selected row alone.
    void manualSubmit();
    /// The main window's Esc: the run sends nothing more.
    void cancel();
    /// Continue: the user answered the page's question.
    void resume();
    /// The window is asked to close: a submission under way ends now, without a message, before
    /// anything is asked (no post may leave behind a question). The window may still stay open.
    void endForClose();
    /// The window is closing: a submission under way ends now, without a message, and none starts
    /// any more.
    void stopForClose();
    /// A submission is under way.
    bool isSubmitting() const { return m_run != nullptr; }
    /// Where a run does not pause for the user (no window), a question ends it.
    void setCanPause(bool canPause) { m_canPause = canPause; }
    /// The run's waits (the pace, the answer's time-out...); tests shorten them.
    void setTiming(const SubmissionRun::Timing& timing) { m_timing = timing; }
    /// Where each run keeps the copies of the directory's answers; none are kept when null.
    void setAnswerCopies(AnswerCopies* copies) { m_copies = copies; }
    /// The signs by which answers are judged (the defaults until set).
    void setProfile(const DirectoryProfile& profile) { m_profile = profile; }
    const DirectoryProfile& profile() const { return m_profile; }

    const RunSummary& lastRun() const { return m_summary; }

signals:
    /// A run began or ended: the window disables what would disturb it.
    void runningChanged(bool running);
    /// The run's progress bar: rows done of total.
    void progressChanged(int done, int total);
    /// The status bar's text.
    void statusChanged(const QString& text);
    void rowStarted(int number, int total, const QString& carnival);
    void rowFinished(const Submitter::RowReport& report);
    /// The run waits for the user to answer in the page and press Continue; resumed when it goes on.
    void pausedForUser(const QString& message);
    void resumedByUser();
    /// A run ended (also one that ended before its first row); lastRun() tells how.
    void runFinished();

private:
    using RunRow = SubmissionRun::Row;

    bool autoSubmitChecksPass();
    bool manualSubmitChecksPass();
    /// The form's permalink check: empty when it is filled, else what to say.
    QString permalinkProblem();
    QString postTitle();
    void submitSelectedRow();
    bool askToStart(QList<RunRow>& rows, QList<RunRow>& skipped);
    /// Whether the history can take the run: open, and its lock taken.
    bool historyAllowsRun();
    void startRun(SubmissionRun::Setup setup);
    void runEnded(const RunSummary& summary);
    void reportRunEnd();
    void reportManualEnd();
    QList<QPair<QString, QString>> readTextFields();
    void endWithoutRun(RunEnd end);

    PageAccess& m_page;
    Desktop& m_desktop;
    FormTab m_tab;
    SubmissionHistory& m_history;
    std::function<QString()> m_listFile;
    QPointer<SubmissionRun> m_run;
    bool m_manual = false;
    bool m_locked = false;
    bool m_closing = false;
    bool m_canPause = true;
    SubmissionRun::Timing m_timing;
    AnswerCopies* m_copies = nullptr;
    QSet<QString> m_unknownRefs; // carnivals of the run whose earlier outcome is unknown
    int m_listedTwice = 0;
    DirectoryProfile m_profile = DirectoryProfile::defaults();
    RunSummary m_summary;
    QString m_permalink;
    QString m_postTitle;
    // The row under way, for the status bar.
    int m_runNumber = 0;
    int m_runTotal = 0;
    QString m_runCarnival;
};
