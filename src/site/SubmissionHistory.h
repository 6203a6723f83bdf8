// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

/// What the directory's answer showed: kept with the attempt, so that its outcome can be checked.
struct AnswerEvidence
{
    QString finalUrl; // where the view ended after the post
    QString pageTitle;
    QString pageMessage; // the visible success or error text
    QString copyPath{};  // the saved copy of the answer page; empty when none was kept
};

/// One attempt to submit a post to a carnival, as the history keeps it.
struct SubmissionAttempt
{
    enum class Outcome
    {
        Pending,   // written before the row is sent; still so at the next start: outcome unknown
        Submitted, // the answer came with an HTTP status below 400
        Failed,    // an error answer, or the post provably never left
        Skipped,   // left out of a run: already submitted, or unknown and not sent again
        Unknown,   // the post may have left but no answer was read (timeout, cut connection, Esc)
        Refused    // the directory answered that it did not take the post; sent again like a failed one
    };

    qint64 id = 0;
    QDateTime time; // UTC
    QString permalink;
    QString postTitle;
    QString carnivalRef;
    QString carnivalName;
    QString categoryRef;
    QString categoryName;
    Outcome outcome = Outcome::Pending;
    QString reason;
    int httpStatus = 0; // 0: none known
    QString listFile;
    AnswerEvidence evidence;

    /// "submitted", "failed", "refused", "skipped", "unknown" or "pending", as stored.
    static QString outcomeName(Outcome outcome);
    static Outcome outcomeFromName(const QString& name);
    /// As the user reads it: a pending or unknown attempt is "outcome unknown".
    static QString outcomeText(Outcome outcome);
};

/// The record of every submission attempt, by Auto Submit or Manual Submit. Each write is its own
/// durable transaction, so an attempt written as pending before its click survives a crash; a write
/// that fails says so, and nothing may then be posted.
///
/// A history that could not be opened records nothing and answers every question with nothing;
/// problem() says why. Permalinks are compared by their key (Permalink::key).
class SubmissionHistory
{
public:
    virtual ~SubmissionHistory() = default;

    /// False when the history is not available (this run is not recorded).
    virtual bool isOpen() const = 0;
    /// Why the history is not available, or what happened to it when it was opened; empty when all is well.
    virtual QString problem() const = 0;

    /// False when the history was found damaged or emptied and was started anew: posts made before
    /// may be missing from it, so "already done" cannot be checked.
    virtual bool knowsEarlierAttempts() const = 0;

    /// Takes the history for one run, so that no other run (of this process or another) posts with
    /// it at the same time. False when another run holds it or no lock can be made; why says which.
    virtual bool lockForRun(QString* why) = 0;
    virtual void unlockRun() = 0;

    /// Writes the attempt (its outcome as given, usually pending) durably and returns its id; 0 when
    /// it could not be written (problem() says why).
    virtual qint64 add(const SubmissionAttempt& attempt) = 0;
    /// Gives the attempt its outcome and what the answer showed; false when that could not be
    /// written (problem() says why).
    virtual bool finish(qint64 id, SubmissionAttempt::Outcome outcome, const QString& reason, int httpStatus,
                        const AnswerEvidence& evidence = {}) = 0;
    /// Removes an attempt that is still pending because it was never sent (the row was written
    /// ahead of its post, which then did not happen); false when that could not be written.
    virtual bool discard(qint64 id) = 0;

    /// Links the saved copy of the answer to the attempt; false when that could not be written.
    virtual bool setAnswerCopy(qint64 id, const QString& path)
    {
        Q_UNUSED(id);
        Q_UNUSED(path);
        return false;
    }

    /// The latest attempt with this permalink of each carnival, by carnival ref; attempts that were
    /// only skipped do not count.
    virtual QHash<QString, SubmissionAttempt> latestAttempts(const QString& permalink)
    {
        Q_UNUSED(permalink);
        return {};
    }

    /// Refs of the carnivals this permalink was successfully submitted to.
    virtual QSet<QString> submittedCarnivals(const QString& permalink) = 0;
    /// Refs of the carnivals whose latest attempt with this permalink is pending or unknown.
    virtual QSet<QString> unknownCarnivals(const QString& permalink) = 0;

    /// Attempts newest first, older than beforeId (0: from the newest), at most limit of them, whose
    /// permalink, carnival name or post title holds filter (any letter case; empty matches all).
    virtual QList<SubmissionAttempt> attempts(const QString& filter, qint64 beforeId, int limit) = 0;
};
