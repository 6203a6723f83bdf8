// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/SubmissionHistory.h"

#include <QLockFile>
#include <QString>

#include <memory>

/// The submission history in a SQLite database (Qt SQL, QSQLITE driver), in WAL mode, its schema
/// versioned with PRAGMA user_version and migrated forward on open.
///
/// A file that is not a database, a damaged one or an emptied one is kept aside as
/// "<name>.damaged-<UTC time>" and a fresh history is started with every attempt that could still be
/// read from it; problem() then says so and knowsEarlierAttempts() is false. A locked file, an
/// unwritable folder or file, or a history written by a newer version leave it closed, problem()
/// giving the reason. A run's lock is the file "<name>.lock" beside it.
class SqliteSubmissionHistory final : public SubmissionHistory
{
public:
    /// The schema version this program writes.
    static constexpr int kSchemaVersion = 4;

    SqliteSubmissionHistory() = default;
    ~SqliteSubmissionHistory() override;
    SqliteSubmissionHistory(const SqliteSubmissionHistory&) = delete;
    SqliteSubmissionHistory& operator=(const SqliteSubmissionHistory&) = delete;

    /// The history file in the user's data folder (QStandardPaths::AppDataLocation, which honours
    /// XDG_DATA_HOME): ".../history.sqlite".
    static QString defaultPath();

    /// Opens (or creates) the history at path; false when it could not, problem() saying why.
    bool open(const QString& path);
    void close();
    QString path() const { return m_path; }

    bool isOpen() const override { return m_open; }
    QString problem() const override { return m_problem; }
    bool knowsEarlierAttempts() const override { return m_knowsEarlier; }
    bool lockForRun(QString* why) override;
    void unlockRun() override;
    qint64 add(const SubmissionAttempt& attempt) override;
    bool finish(qint64 id, SubmissionAttempt::Outcome outcome, const QString& reason, int httpStatus,
                const AnswerEvidence& evidence = {}) override;
    bool discard(qint64 id) override;
    bool setAnswerCopy(qint64 id, const QString& path) override;
    QHash<QString, SubmissionAttempt> latestAttempts(const QString& permalink) override;
    QSet<QString> submittedCarnivals(const QString& permalink) override;
    QSet<QString> unknownCarnivals(const QString& permalink) override;
    QList<SubmissionAttempt> attempts(const QString& filter, qint64 beforeId, int limit) override;

    /// The number of attempts recorded.
    qint64 count();
    /// How many attempts were carried over from a damaged history when it was opened.
    int recoveredAttempts() const { return m_recovered; }

private:
    enum class OpenResult
    {
        Ok,
        Damaged,
        Failed
    };
    OpenResult tryOpen(QString* reason);
    bool migrate(QString* reason);
    bool fillPermalinkKeys(QString* reason);
    bool setAside(const QString& reason);
    int recoverFrom(const QString& damagedPath);
    void fail(const QString& what, const QString& reason);

    QString m_connection;
    QString m_path;
    QString m_problem;
    bool m_open = false;
    bool m_knowsEarlier = true;
    int m_recovered = 0;
    std::unique_ptr<QLockFile> m_runLock;
};
