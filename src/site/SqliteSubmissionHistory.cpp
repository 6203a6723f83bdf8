// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/SqliteSubmissionHistory.h"

#include "site/Permalink.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {
// Qt's SQLite driver name, used for the live connection and for the recovery connection alike.
const QString kDriver = QStringLiteral("QSQLITE");
// SQLite's own words for a file that is not a database, or one whose pages are damaged.
const QStringList kDamagedSigns = {QStringLiteral("not a database"), QStringLiteral("malformed"),
                                   QStringLiteral("file is encrypted"), QStringLiteral("corrupt")};

// Each step takes the schema from the version before it to its own (index + 1).
const QList<QStringList> kMigrations = {
    {
        QStringLiteral("CREATE TABLE attempts ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " time TEXT NOT NULL,"
                       " permalink TEXT NOT NULL,"
                       " post_title TEXT NOT NULL DEFAULT '',"
                       " carnival_ref TEXT NOT NULL,"
                       " carnival_name TEXT NOT NULL DEFAULT '',"
                       " category_ref TEXT NOT NULL DEFAULT '',"
                       " category_name TEXT NOT NULL DEFAULT '',"
                       " outcome TEXT NOT NULL,"
                       " reason TEXT NOT NULL DEFAULT '',"
                       " http_status INTEGER NOT NULL DEFAULT 0,"
                       " list_file TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX attempts_by_permalink ON attempts (permalink, carnival_ref, id)"),
    },
    {
        // The same post under another spelling of its address ("HTTP://Blog/post/") is the same post.
        QStringLiteral("ALTER TABLE attempts ADD COLUMN permalink_key TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("CREATE INDEX attempts_by_key ON attempts (permalink_key, carnival_ref, id)"),
    },
    {
        // What the directory's answer showed, kept with its outcome.
        QStringLiteral("ALTER TABLE attempts ADD COLUMN final_url TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE attempts ADD COLUMN page_title TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE attempts ADD COLUMN page_message TEXT NOT NULL DEFAULT ''"),
    },
    {
        // The saved copy of the answer page, in the data folder.
        QStringLiteral("ALTER TABLE attempts ADD COLUMN answer_copy TEXT NOT NULL DEFAULT ''"),
    },
};
// Every column an attempt is read with, in the order readAttempt takes them.
const QString kAttemptColumns =
    QStringLiteral("id, time, permalink, post_title, carnival_ref, carnival_name, category_ref,"
                   " category_name, outcome, reason, http_status, list_file, final_url, page_title,"
                   " page_message, answer_copy");
// The columns every schema version has: a damaged history of any version is read with them.
const QString kColumns =
    QStringLiteral("time, permalink, post_title, carnival_ref, carnival_name, category_ref,"
                   " category_name, outcome, reason, http_status, list_file");

// Each QSqlDatabase connection needs its own name; the atomic counter keeps names unique within
// the process, the first being number 1, even when threads open histories at once.
QString nextConnectionName()
{
    static QAtomicInteger<int> serial;
    return QStringLiteral("vorlix-history-%1").arg(serial.fetchAndAddRelaxed(1) + 1);
}

// A null string binds as SQL NULL; the columns hold text, empty when there is none.
QString text(const QString& value)
{
    // A null QString would bind as NULL and break the NOT NULL text columns; an empty, non-null
    // string is bound instead.
    return value.isNull() ? QStringLiteral("") : value;
}

// A case-insensitive substring test against SQLite's damage messages; any other error counts as a
// plain failure, and a plain failure never moves the file aside.
bool looksDamaged(const QString& reason)
{
    for (const QString& sign : kDamagedSigns)
        if (reason.contains(sign, Qt::CaseInsensitive))
            return true;
    return false;
}

// Column indexes follow kAttemptColumns: 0 is the id, 1 the time, 12 to 15 the evidence. A time
// that does not parse as ISO with milliseconds gives an invalid QDateTime.
SubmissionAttempt readAttempt(const QSqlQuery& query)
{
    SubmissionAttempt a;
    a.id = query.value(0).toLongLong();
    a.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
    a.permalink = query.value(2).toString();
    a.postTitle = query.value(3).toString();
    a.carnivalRef = query.value(4).toString();
    a.carnivalName = query.value(5).toString();
    a.categoryRef = query.value(6).toString();
    a.categoryName = query.value(7).toString();
    a.outcome = SubmissionAttempt::outcomeFromName(query.value(8).toString());
    a.reason = query.value(9).toString();
    a.httpStatus = query.value(10).toInt();
    a.listFile = query.value(11).toString();
    a.evidence = {query.value(12).toString(), query.value(13).toString(), query.value(14).toString(),
                  query.value(15).toString()};
    return a;
}

// Escapes the backslash first, then the LIKE wildcards, so the filter matches literally, then
// wraps it in % for a substring match: "50%_off" becomes "%50\%\_off%". The queries pair it with
// ESCAPE '\'.
QString escapedLike(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}
} // namespace

SqliteSubmissionHistory::~SqliteSubmissionHistory()
{
    // Releases the run lock and removes the named connection.
    close();
}

QString SqliteSubmissionHistory::defaultPath()
{
    // The file lives in Qt's per-user application data folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("history.sqlite"));
}

bool SqliteSubmissionHistory::open(const QString& path)
{
    // Reopening starts from scratch: the previous connection and lock are released, and the
    // problem text, flags and recovered count are reset before any check.
    close();
    m_path = path;
    m_problem.clear();
    // Stays true unless the file has to be set aside, where earlier attempts may be lost.
    m_knowsEarlier = true;
    m_recovered = 0;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_problem = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!QFileInfo(folder).isWritable()) {
        m_problem = QStringLiteral("The submission history cannot be written: the folder %1 is read-only.")
                        .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // SQLite gives its side files the main file's mode: one left read-only blocks every write.
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QFileInfo info(file);
        if (info.exists() && !info.isWritable()) {
            m_problem = QStringLiteral("The submission history cannot be written: the file %1 is read-only. "
                                       "Make it writable.")
                            .arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    QString reason;
    OpenResult result = OpenResult::Failed;
    const QFileInfo wal(path + QStringLiteral("-wal"));
    // A zero-byte database with no WAL, or an empty one, is treated as damaged, so it is set aside
    // instead of quietly becoming a new history. A zero-byte database with a non-empty WAL goes to
    // tryOpen, because the log may still hold its data.
    if (QFileInfo(path).exists() && QFileInfo(path).size() == 0 && (!wal.exists() || wal.size() == 0)) {
        // An emptied history would otherwise pass for a new one that knows of no post.
        reason = QStringLiteral("the file is empty");
        result = OpenResult::Damaged;
    } else {
        result = tryOpen(&reason);
    }
    // setAside can still return true, with a working new history and m_problem saying what was
    // recovered.
    if (result == OpenResult::Damaged)
        return setAside(reason);
    if (result == OpenResult::Failed) {
        // tryOpen may have left a connection behind; close removes it before the problem is set.
        close();
        m_problem = QStringLiteral("The submission history %1 cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

bool SqliteSubmissionHistory::setAside(const QString& reason)
{
    close();
    // From here on the history cannot vouch for earlier attempts beyond the ones recovered.
    m_knowsEarlier = false;
    // The aside name carries the current UTC time to the second, so each damaged file set aside
    // gets its own name; QFile::rename does not overwrite an existing file.
    const QString aside = m_path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The write-ahead log goes with its database (it may hold the latest attempts); the shared
    // memory index is rebuilt from it.
    if (!QFile::rename(m_path, aside)) {
        m_problem = QStringLiteral("The submission history %1 is damaged (%2) and cannot be moved aside.")
                        .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    }
    const QString wal = m_path + QStringLiteral("-wal");
    // A log that cannot be moved is deleted, so it is never replayed into the new database.
    if (QFile::exists(wal) && !QFile::rename(wal, aside + QStringLiteral("-wal")))
        QFile::remove(wal);
    // The shared-memory index goes too, so the new database does not start with a stale one.
    QFile::remove(m_path + QStringLiteral("-shm"));
    QString again;
    // The path no longer exists, so tryOpen creates a new database and runs every migration.
    if (tryOpen(&again) != OpenResult::Ok) {
        close();
        m_problem = QStringLiteral("The submission history %1 cannot be started: %2")
                        .arg(QDir::toNativeSeparators(m_path), again);
        return false;
    }
    // Recovery runs only after the new database is open, because it writes through m_connection.
    m_recovered = recoverFrom(aside);
    // The open still succeeds, and m_problem carries the notice for the user even though the
    // history works.
    m_problem = QStringLiteral("The submission history was damaged (%1). It was kept as %2 and a new history "
                               "was started with the %3 attempts that could still be read from it.")
                    .arg(reason, QDir::toNativeSeparators(aside))
                    .arg(m_recovered);
    return true;
}

int SqliteSubmissionHistory::recoverFrom(const QString& damagedPath)
{
    const QString name = nextConnectionName();
    int recovered = 0;
    {
        // A second, temporary connection reads the damaged file. Its handles live in this inner
        // block, so none is left when removeDatabase runs, as Qt requires.
        QSqlDatabase damaged = QSqlDatabase::addDatabase(kDriver, name);
        damaged.setDatabaseName(damagedPath);
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // Every recovered row goes into one transaction on the new database.
        if (damaged.open() && db.transaction()) {
            QSqlQuery read(damaged);
            read.setForwardOnly(true);
            // Rows come out until the first damaged page; whatever was read is kept.
            if (read.exec(QStringLiteral("SELECT %1 FROM attempts ORDER BY id").arg(kColumns))) {
                QSqlQuery write(db);
                // Twelve placeholders: the eleven kColumns plus permalink_key. The key is
                // recomputed instead of read, because version 1 files have no such column.
                write.prepare(QStringLiteral(
                                  "INSERT INTO attempts (%1, permalink_key) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                                  .arg(kColumns));
                while (read.next()) {
                    // Column 9 is http_status and is bound as an integer; every other column is
                    // bound as text, with null turned into empty.
                    for (int column = 0; column < 11; ++column)
                        write.bindValue(column, column == 9 ? QVariant(read.value(column).toInt())
                                                            : QVariant(text(read.value(column).toString())));
                    // Column 1 of the read is the permalink; its key is worked out as add would.
                    write.bindValue(11, Permalink::key(read.value(1).toString()));
                    // A row that fails to insert is skipped, so recovered counts only the rows
                    // actually written.
                    if (write.exec())
                        ++recovered;
                }
            }
            // If the commit fails, none of the rows stays, and the count reported is 0.
            if (!db.commit()) {
                db.rollback();
                recovered = 0;
            }
        }
        damaged.close();
    }
    QSqlDatabase::removeDatabase(name);
    return recovered;
}

SqliteSubmissionHistory::OpenResult SqliteSubmissionHistory::tryOpen(QString* reason)
{
    // A missing driver is a plain failure, never damage, so the file is not moved aside.
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        *reason = QStringLiteral("the SQLite driver of Qt SQL is not installed (package libqt6sql6-sqlite)");
        return OpenResult::Failed;
    }
    // A new connection name each time; if opening fails, the name stays in m_connection so close
    // can still remove it.
    m_connection = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connection);
    db.setDatabaseName(m_path);
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        *reason = db.lastError().text();
        return looksDamaged(*reason) ? OpenResult::Damaged : OpenResult::Failed;
    }
    QSqlQuery query(db);
    // The first read of the file: a file that is not a database says so here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *reason = query.lastError().text();
        return looksDamaged(*reason) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next()) {
        *reason = query.lastError().text();
        return looksDamaged(*reason) ? OpenResult::Damaged : OpenResult::Failed;
    }
    query.finish();
    // Each commit reaches the disk before the post it records goes out, whatever crashes after it.
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // quick_check gives the single row "ok" for a sound file; any other text is its first finding
    // and is treated as damage.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
        *reason = query.lastError().text();
        return looksDamaged(*reason) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (query.value(0).toString() != QLatin1String("ok")) {
        *reason = query.value(0).toString();
        return OpenResult::Damaged;
    }
    query.finish();
    if (!migrate(reason))
        return looksDamaged(*reason) ? OpenResult::Damaged : OpenResult::Failed;
    // m_open is set only after every check has passed; every read and write method tests it first.
    m_open = true;
    return OpenResult::Ok;
}

bool SqliteSubmissionHistory::migrate(QString* reason)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *reason = query.lastError().text();
        return false;
    }
    // A file whose user_version was never set reads as 0, so a new file runs every step from the
    // first.
    int version = query.value(0).toInt();
    query.finish();
    // A newer schema is refused as a plain failure: its reason has none of the damage words, so
    // the file is neither moved nor changed.
    if (version > kSchemaVersion) {
        *reason = QStringLiteral("it was written by a newer version of Vorlix Pro (schema %1)").arg(version);
        return false;
    }
    // A file at version 2 runs kMigrations[2], then kMigrations[3], and so on, one transaction per
    // step, up to kSchemaVersion.
    for (; version < kSchemaVersion; ++version) {
        // Each step is one transaction: a step cut short leaves the version before it.
        if (!db.transaction()) {
            *reason = db.lastError().text();
            return false;
        }
        for (const QString& statement : kMigrations[version]) {
            if (!query.exec(statement)) {
                *reason = query.lastError().text();
                db.rollback();
                return false;
            }
        }
        // The step to version 2 adds permalink_key; the keys of existing rows are filled in within
        // the same transaction, so the column never stays empty for rows written before it.
        if (version + 1 == 2 && !fillPermalinkKeys(reason)) {
            db.rollback();
            return false;
        }
        // The new version number is written inside the step's transaction, so it changes only when
        // every statement of that step commits.
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1)) || !db.commit()) {
            *reason = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
            db.rollback();
            return false;
        }
    }
    return true;
}

bool SqliteSubmissionHistory::fillPermalinkKeys(QString* reason)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery read(db);
    read.setForwardOnly(true);
    // Keys come from Permalink::key in C++, which SQL cannot compute, so each distinct spelling is
    // read once and updated with one statement.
    if (!read.exec(QStringLiteral("SELECT DISTINCT permalink FROM attempts"))) {
        *reason = read.lastError().text();
        return false;
    }
    QStringList permalinks;
    while (read.next())
        permalinks.append(read.value(0).toString());
    QSqlQuery write(db);
    write.prepare(QStringLiteral("UPDATE attempts SET permalink_key = ? WHERE permalink = ?"));
    for (const QString& permalink : std::as_const(permalinks)) {
        write.addBindValue(Permalink::key(permalink));
        write.addBindValue(permalink);
        if (!write.exec()) {
            *reason = write.lastError().text();
            return false;
        }
    }
    return true;
}

bool SqliteSubmissionHistory::lockForRun(QString* why)
{
    // A second lock from the same object is refused without touching the file.
    if (m_runLock) {
        *why = QStringLiteral("A submission run is already under way.");
        return false;
    }
    auto lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // A run may last hours: only a lock whose owner is gone is stale, never an old one.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and returns at once instead of waiting for the other run to end.
    if (lock->tryLock(0)) {
        m_runLock = std::move(lock);
        return true;
    }
    // LockFailedError means another process holds the lock, and its process id is read from the
    // lock file for the message; any other error means the lock file could not be created.
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString program;
        lock->getLockInfo(&pid, &host, &program);
        *why =
            QStringLiteral("Another submission run is under way with this submission history (process %1): "
                           "wait for it to end.")
                .arg(pid);
    } else {
        *why = QStringLiteral("The submission history's lock file %1 cannot be written.")
                   .arg(QDir::toNativeSeparators(m_path + QStringLiteral(".lock")));
    }
    return false;
}

void SqliteSubmissionHistory::unlockRun()
{
    // Destroying the QLockFile unlocks it and removes the lock file.
    m_runLock.reset();
}

// Can be called when nothing is open: it still drops the lock and clears m_open before returning.
void SqliteSubmissionHistory::close()
{
    m_runLock.reset();
    m_open = false;
    if (m_connection.isEmpty())
        return;
    {
        // Scoped so this handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

// Only sets the problem text; the caller's return value carries the failure.
void SqliteSubmissionHistory::fail(const QString& what, const QString& reason)
{
    // A write that fails leaves the history readable; the run that asked stops before its post.
    m_problem = QStringLiteral("The submission history could not %1: %2").arg(what, reason);
}

qint64 SqliteSubmissionHistory::add(const SubmissionAttempt& attempt)
{
    // Returns 0 for a closed history or a failed insert; SQLite's AUTOINCREMENT ids start at 1, so
    // 0 never names a row.
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("INSERT INTO attempts (%1, permalink_key, final_url, page_title, page_message,"
                       " answer_copy) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(kColumns));
    // An attempt without a valid time is stamped now; the time is always stored as UTC ISO text
    // with milliseconds, the form readAttempt parses back.
    const QDateTime time = attempt.time.isValid() ? attempt.time : QDateTime::currentDateTimeUtc();
    query.addBindValue(time.toUTC().toString(Qt::ISODateWithMs));
    query.addBindValue(text(attempt.permalink));
    query.addBindValue(text(attempt.postTitle));
    query.addBindValue(text(attempt.carnivalRef));
    query.addBindValue(text(attempt.carnivalName));
    query.addBindValue(text(attempt.categoryRef));
    query.addBindValue(text(attempt.categoryName));
    query.addBindValue(SubmissionAttempt::outcomeName(attempt.outcome));
    query.addBindValue(text(attempt.reason));
    query.addBindValue(attempt.httpStatus);
    query.addBindValue(text(attempt.listFile));
    // The key is stored beside the address as typed; every lookup by post goes through the key.
    query.addBindValue(Permalink::key(attempt.permalink));
    query.addBindValue(text(attempt.evidence.finalUrl));
    query.addBindValue(text(attempt.evidence.pageTitle));
    query.addBindValue(text(attempt.evidence.pageMessage));
    query.addBindValue(text(attempt.evidence.copyPath));
    if (!query.exec()) {
        fail(QStringLiteral("record an attempt"), query.lastError().text());
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

bool SqliteSubmissionHistory::finish(qint64 id, SubmissionAttempt::Outcome outcome, const QString& reason,
                                     int httpStatus, const AnswerEvidence& evidence)
{
    if (!m_open || id <= 0)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("UPDATE attempts SET outcome = ?, reason = ?, http_status = ?, final_url = ?,"
                       " page_title = ?, page_message = ?,"
                       // A copy linked before the outcome stays linked.
                       " answer_copy = CASE WHEN ? = '' THEN answer_copy ELSE ? END WHERE id = ?"));
    query.addBindValue(SubmissionAttempt::outcomeName(outcome));
    query.addBindValue(text(reason));
    query.addBindValue(httpStatus);
    query.addBindValue(text(evidence.finalUrl));
    query.addBindValue(text(evidence.pageTitle));
    query.addBindValue(text(evidence.pageMessage));
    query.addBindValue(text(evidence.copyPath));
    // copyPath is bound twice: once for the empty test in the CASE and once as the new value.
    query.addBindValue(text(evidence.copyPath));
    query.addBindValue(id);
    // Exactly one row must change: an unknown id also counts as a failure even though the
    // statement ran.
    if (!query.exec() || query.numRowsAffected() != 1) {
        fail(QStringLiteral("record an outcome"), query.lastError().text());
        return false;
    }
    return true;
}

bool SqliteSubmissionHistory::discard(qint64 id)
{
    if (!m_open || id <= 0)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Only a pending attempt: one with an outcome happened and stays.
    query.prepare(QStringLiteral("DELETE FROM attempts WHERE id = ? AND outcome = ?"));
    query.addBindValue(id);
    // Only a row whose outcome is still the Pending name matches, so an attempt that already has
    // an outcome is never removed and the call reports a failure.
    query.addBindValue(SubmissionAttempt::outcomeName(SubmissionAttempt::Outcome::Pending));
    if (!query.exec() || query.numRowsAffected() != 1) {
        fail(QStringLiteral("remove an attempt that was not sent"), query.lastError().text());
        return false;
    }
    return true;
}

bool SqliteSubmissionHistory::setAnswerCopy(qint64 id, const QString& path)
{
    if (!m_open || id <= 0)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE attempts SET answer_copy = ? WHERE id = ?"));
    query.addBindValue(text(path));
    query.addBindValue(id);
    if (!query.exec() || query.numRowsAffected() != 1) {
        fail(QStringLiteral("record the copy of an answer"), query.lastError().text());
        return false;
    }
    return true;
}

QHash<QString, SubmissionAttempt> SqliteSubmissionHistory::latestAttempts(const QString& permalink)
{
    QHash<QString, SubmissionAttempt> latest;
    if (!m_open)
        return latest;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // For each carnival, the highest id among its attempts for this key, skipped ones left out, is
    // its latest; the result holds one entry per carnival_ref.
    query.prepare(QStringLiteral("SELECT %1 FROM attempts WHERE id IN (SELECT MAX(id) FROM attempts"
                                 " WHERE permalink_key = ? AND outcome <> 'skipped' GROUP BY carnival_ref)")
                      .arg(kAttemptColumns));
    query.addBindValue(Permalink::key(permalink));
    // A query that fails gives an empty hash, the same as a post with no attempts.
    if (query.exec())
        while (query.next()) {
            const SubmissionAttempt a = readAttempt(query);
            latest.insert(a.carnivalRef, a);
        }
    return latest;
}

QSet<QString> SqliteSubmissionHistory::submittedCarnivals(const QString& permalink)
{
    QSet<QString> refs;
    if (!m_open)
        return refs;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // Any submitted attempt counts, even when a later attempt at that carnival has another
    // outcome.
    query.prepare(QStringLiteral(
        "SELECT DISTINCT carnival_ref FROM attempts WHERE permalink_key = ? AND outcome = 'submitted'"));
    query.addBindValue(Permalink::key(permalink));
    if (query.exec())
        while (query.next())
            refs.insert(query.value(0).toString());
    return refs;
}

QSet<QString> SqliteSubmissionHistory::unknownCarnivals(const QString& permalink)
{
    QSet<QString> refs;
    if (!m_open)
        return refs;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // The latest attempt of each carnival decides; an outcome after a pending one settles it.
    query.prepare(
        QStringLiteral("SELECT a.carnival_ref FROM attempts a WHERE a.permalink_key = ?"
                       " AND a.outcome IN ('pending', 'unknown')"
                       " AND a.id = (SELECT MAX(b.id) FROM attempts b WHERE b.permalink_key = a.permalink_key"
                       " AND b.carnival_ref = a.carnival_ref AND b.outcome <> 'skipped')"));
    // Compared by key, so every spelling of the post's address finds the same rows.
    query.addBindValue(Permalink::key(permalink));
    if (query.exec())
        while (query.next())
            refs.insert(query.value(0).toString());
    return refs;
}

QList<SubmissionAttempt> SqliteSubmissionHistory::attempts(const QString& filter, qint64 beforeId, int limit)
{
    QList<SubmissionAttempt> list;
    if (!m_open)
        return list;
    // "WHERE 1" lets each optional condition below begin with AND.
    QString sql = QStringLiteral("SELECT %1 FROM attempts WHERE 1").arg(kAttemptColumns);
    // beforeId pages backwards: passing the smallest id of one page gives the next, older page.
    if (beforeId > 0)
        sql += QStringLiteral(" AND id < :before");
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND (permalink LIKE :f ESCAPE '\\' OR carnival_name LIKE :f ESCAPE '\\'"
                              " OR post_title LIKE :f ESCAPE '\\')");
    // Newest first; limit caps the number of rows.
    sql += QStringLiteral(" ORDER BY id DESC LIMIT :limit");
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(sql);
    if (beforeId > 0)
        query.bindValue(QStringLiteral(":before"), beforeId);
    if (!filter.isEmpty())
        query.bindValue(QStringLiteral(":f"), escapedLike(filter));
    query.bindValue(QStringLiteral(":limit"), limit);
    // A query that fails gives an empty list, the same as no match.
    if (!query.exec())
        return list;
    while (query.next())
        list.append(readAttempt(query));
    return list;
}

qint64 SqliteSubmissionHistory::count()
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // A failed count also gives 0.
    if (query.exec(QStringLiteral("SELECT COUNT(*) FROM attempts")) && query.next())
        return query.value(0).toLongLong();
    return 0;
}
