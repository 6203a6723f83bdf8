// SPDX-License-Identifier: GPL-3.0-or-later
// The submission history against real SQLite files in temporary folders: no mock of SQLite.
#include "site/SqliteSubmissionHistory.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {
using Outcome = SubmissionAttempt::Outcome;

// Builds an attempt with a fixed title, category and list file, so each test sets only the
// permalink and carnival. An empty name becomes "Carnival " plus the ref: ref "17" gives "Carnival
// 17", which filtersAndPagesNewestFirst searches for by name.
SubmissionAttempt attempt(const QString& permalink, const QString& carnivalRef, const QString& name = {})
{
    SubmissionAttempt a;
    a.permalink = permalink;
    a.postTitle = QStringLiteral("My post");
    a.carnivalRef = carnivalRef;
    a.carnivalName = name.isEmpty() ? QStringLiteral("Carnival ") + carnivalRef : name;
    a.categoryRef = QStringLiteral("7");
    a.categoryName = QStringLiteral("Gardens");
    a.listFile = QStringLiteral("/home/me/five.bcl");
    return a;
}

// Runs statements on the file through a connection of the test's own.
QVariant sql(const QString& path, const QStringList& statements)
{
    QVariant last;
    {
        // The connection has a name of its own, so it never replaces Qt's default connection. It
        // lives in this inner scope so that db and query are gone before removeDatabase is called
        // below, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-side"));
        db.setDatabaseName(path);
        if (!db.open())
            return {};
        QSqlQuery query(db);
        for (const QString& statement : statements)
            if (query.exec(statement) && query.next())
                last = query.value(0);
        db.close();
    }
    // Removing the named connection lets the next call, or another test, add "test-side" again
    // without a duplicate-connection warning.
    QSqlDatabase::removeDatabase(QStringLiteral("test-side"));
    return last;
}
} // namespace

// Qt Test calls init before every test function, so each test gets a new temporary folder and
// path() names a file that does not exist yet. Several tests close one history in an inner scope
// and open the file again, through a second object or the sql helper, to check what actually
// reached the disk.
class TestSqliteSubmissionHistory final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Resetting the pointer destroys the previous QTemporaryDir, which removes that folder and
        // everything the last test wrote in it.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // The second argument of attempts is 0 here, meaning start from the newest. The limit of 10 is
    // more than the one row that exists.
    void recordsAttemptsWithTheirOutcome()
    {
        SqliteSubmissionHistory history;
        QVERIFY2(history.open(path()), qPrintable(history.problem()));
        QVERIFY(history.problem().isEmpty());
        // add returns the new row's id. The test takes 0 to mean failure, which is what add
        // returns when the history is not open.
        const qint64 id = history.add(attempt("http://b/p", "12", "Beta"));
        QVERIFY2(id > 0, qPrintable(history.problem()));
        // An attempt is Pending from add until finish gives it an outcome.
        QCOMPARE(history.attempts({}, 0, 10).first().outcome, Outcome::Pending);
        history.finish(id, Outcome::Submitted, {}, 200);

        const SubmissionAttempt a = history.attempts({}, 0, 10).first();
        QCOMPARE(a.id, id);
        QCOMPARE(a.permalink, QString("http://b/p"));
        QCOMPARE(a.postTitle, QString("My post"));
        QCOMPARE(a.carnivalRef, QString("12"));
        QCOMPARE(a.carnivalName, QString("Beta"));
        QCOMPARE(a.categoryRef, QString("7"));
        QCOMPARE(a.categoryName, QString("Gardens"));
        QCOMPARE(a.outcome, Outcome::Submitted);
        QCOMPARE(a.httpStatus, 200);
        QCOMPARE(a.listFile, QString("/home/me/five.bcl"));
        // Times come back in UTC and close to the clock. Sixty seconds leaves room for a slow
        // machine.
        QCOMPARE(a.time.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(a.time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }

    void keepsWhatWasWrittenAcrossOpens()
    {
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
            // One submitted, one failed, one left pending, each for a different carnival of the
            // same permalink.
            history.finish(history.add(attempt("p", "1")), Outcome::Submitted, {}, 200);
            history.finish(history.add(attempt("p", "2")), Outcome::Failed, "HTTP 500", 500);
            history.add(attempt("p", "3")); // a crash right after the click: pending
        }
        SqliteSubmissionHistory again;
        QVERIFY(again.open(path()));
        // All three rows survive closing and reopening. Only carnival 1 counts as submitted. The
        // failed carnival 2 is neither submitted nor unknown, and the pending carnival 3 counts as
        // unknown.
        QCOMPARE(again.count(), 3);
        QCOMPARE(again.submittedCarnivals("p"), QSet<QString>{"1"});
        QCOMPARE(again.unknownCarnivals("p"), QSet<QString>{"3"});
        // Attempts come newest first, so a limit of 1 gives the pending attempt for carnival 3.
        QCOMPARE(again.attempts({}, 0, 1).first().outcome, Outcome::Pending);
        QCOMPARE(SubmissionAttempt::outcomeText(Outcome::Pending), QString("outcome unknown"));
        // Sets are per permalink: another permalink sees none of these carnivals.
        QCOMPARE(again.submittedCarnivals("other"), QSet<QString>{});
    }

    void aLaterOutcomeSettlesAnUnknownOne()
    {
        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        history.add(attempt("p", "3"));
        QCOMPARE(history.unknownCarnivals("p"), QSet<QString>{"3"});
        // A newer attempt for carnival 3 that ends in Failed settles the earlier pending one, so
        // carnival 3 is no longer unknown.
        history.finish(history.add(attempt("p", "3")), Outcome::Failed, "HTTP 500", 500);
        QCOMPARE(history.unknownCarnivals("p"), QSet<QString>{});
    }

    // Only an attempt that is still pending can be taken back: one with an outcome happened.
    void onlyAPendingAttemptIsDiscarded()
    {
        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        const qint64 sent = history.add(attempt("p", "1"));
        QVERIFY(history.finish(sent, Outcome::Submitted, {}, 200));
        const qint64 unsent = history.add(attempt("p", "2"));

        // Discarding a finished attempt fails and leaves a message in problem().
        QVERIFY(!history.discard(sent));
        QVERIFY(!history.problem().isEmpty());
        QVERIFY2(history.discard(unsent), qPrintable(history.problem()));
        // Only the pending row went away, so two rows became one and nothing is left unknown.
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.unknownCarnivals("p"), QSet<QString>{});
        QCOMPARE(history.submittedCarnivals("p"), QSet<QString>{"1"});
    }

    void writesInWalModeWithAVersionedSchema()
    {
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
            history.add(attempt("p", "1"));
        }
        // The history is closed before these reads. WAL mode is stored in the file itself, so a
        // new connection still reports "wal". user_version is where the schema version is kept.
        QCOMPARE(sql(path(), {"PRAGMA journal_mode"}).toString(), QString("wal"));
        QCOMPARE(sql(path(), {"PRAGMA user_version"}).toInt(), SqliteSubmissionHistory::kSchemaVersion);
    }

    void aHistoryOfANewerVersionIsLeftAlone()
    {
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
        }
        // user_version is set to 99, a value open must treat as newer than kSchemaVersion.
        sql(path(), {"PRAGMA user_version = 99"});
        SqliteSubmissionHistory history;
        // Open refuses the file. After that the history stays closed: add returns 0 and attempts
        // returns nothing.
        QVERIFY(!history.open(path()));
        QVERIFY(!history.isOpen());
        QVERIFY2(history.problem().contains("newer version"), qPrintable(history.problem()));
        QCOMPARE(history.add(attempt("p", "1")), 0);
        QVERIFY(history.attempts({}, 0, 10).isEmpty());
        // The refused file keeps its version number, so open did not write to it.
        QCOMPARE(sql(path(), {"PRAGMA user_version"}).toInt(), 99);
    }

    void aDamagedHistoryIsKeptAsideAndAFreshOneStarted()
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 200 copies of a text line: enough bytes for a file, but not an SQLite one.
        file.write(
            QByteArray("this is not a database, only some text that looks like nothing\n").repeated(200));
        file.close();

        SqliteSubmissionHistory history;
        // Open still succeeds. The damaged file is renamed with a ".damaged-" suffix, a new file
        // is started, and problem() names the file that was kept.
        QVERIFY(history.open(path()));
        QVERIFY(history.isOpen());
        QVERIFY2(history.problem().contains("kept as"), qPrintable(history.problem()));
        const QStringList aside = QDir(folder.path()).entryList({"history.sqlite.damaged-*"});
        // Exactly one file was set aside, and its name appears in the message.
        QCOMPARE(aside.size(), 1);
        QVERIFY(history.problem().contains(aside.first()));
        QVERIFY(history.add(attempt("p", "1")) > 0);
        QCOMPARE(history.count(), 1);
    }

    void anUnwritableFolderIsSaid()
    {
        // A folder that cannot be made: its parent is a file.
        QFile blocker(folder.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SqliteSubmissionHistory history;
        // The parent "blocker" is a regular file, so the folder "blocker/sub" cannot be made and
        // open fails.
        QVERIFY(!history.open(folder.filePath("blocker/sub/history.sqlite")));
        QVERIFY2(history.problem().contains("cannot be created"), qPrintable(history.problem()));
        // A history that never opened answers queries with empty sets rather than failing.
        QVERIFY(history.submittedCarnivals("p").isEmpty());
    }

    void aLockedHistoryIsSaid()
    {
        // Another program holds the file (an older history in the rollback journal) locked.
        const QString name = QStringLiteral("locker");
        {
            // This connection begins an exclusive transaction and writes a row it does not commit,
            // which keeps the file locked against every other connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("CREATE TABLE t (x)"));
            QVERIFY(query.exec("BEGIN EXCLUSIVE"));
            QVERIFY(query.exec("INSERT INTO t VALUES (1)"));

            SqliteSubmissionHistory history;
            // Open fails and reports the lock. The next two checks make sure a locked file is not
            // mistaken for a damaged one and renamed.
            QVERIFY(!history.open(path()));
            QVERIFY2(history.problem().contains("locked"), qPrintable(history.problem()));
            QVERIFY(QFile::exists(path())); // not taken for a damaged one
            QVERIFY(QDir(folder.path()).entryList({"*.damaged-*"}).isEmpty());
            // The transaction is rolled back and the connection closed inside the scope, so
            // removeDatabase below finds nothing still using it.
            query.exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    void filtersAndPagesNewestFirst()
    {
        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        // 25 attempts with carnival refs 1 to 25. Every fifth one (5, 10, 15, 20, 25) is titled
        // "Gardening 100%".
        for (int i = 1; i <= 25; ++i) {
            SubmissionAttempt a = attempt(QString("http://blog/%1").arg(i), QString::number(i));
            a.postTitle = i % 5 == 0 ? "Gardening 100%" : "Cooking";
            history.add(a);
        }
        // Newest first, so the first page of 10 runs from carnival 25 down to 16.
        const QList<SubmissionAttempt> first = history.attempts({}, 0, 10);
        QCOMPARE(first.size(), 10);
        QCOMPARE(first.first().carnivalRef, QString("25"));
        // Passing the last id of a page returns the older rows after it, so the next page starts
        // at 15.
        const QList<SubmissionAttempt> next = history.attempts({}, first.last().id, 10);
        QCOMPARE(next.first().carnivalRef, QString("15"));
        QCOMPARE(history.attempts("gardening", 0, 100).size(), 5);   // title, any letter case
        QCOMPARE(history.attempts("Carnival 17", 0, 100).size(), 1); // carnival name
        QCOMPARE(history.attempts("blog/2", 0, 100).size(), 7);      // permalink: 2, 20-25
        QCOMPARE(history.attempts("100%", 0, 100).size(), 5);        // % is a letter, not a wildcard
        // If "_" were a wildcard, "0_" would match the "00" in every "100%" title. As a plain
        // character it matches nothing.
        QCOMPARE(history.attempts("0_", 0, 100).size(), 0);          // so is _
    }

    void anEmptiedHistoryIsNotTakenForANewOne()
    {
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
            // A newly created file counts as knowing its earlier attempts: none can have been
            // lost.
            QVERIFY(history.knowsEarlierAttempts());
            history.finish(history.add(attempt("p", "1")), Outcome::Submitted, {}, 200);
        }
        // The file is cut to zero bytes and its WAL file deleted, so the recorded attempt is gone
        // from the disk.
        QFile::resize(path(), 0);
        QFile::remove(path() + "-wal");

        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        // The empty file still opens, but it is not taken for a new one. The history says it does
        // not know earlier attempts, and problem() says why.
        QVERIFY(!history.knowsEarlierAttempts());
        QVERIFY2(history.problem().contains("the file is empty"), qPrintable(history.problem()));
    }

    void readableAttemptsOfADamagedHistoryAreCarriedOver()
    {
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
            // Three submitted attempts, for carnivals 1, 2 and 3.
            for (int i = 1; i <= 3; ++i)
                history.finish(history.add(attempt("http://b/p", QString::number(i))), Outcome::Submitted, {},
                               200);
        }
        // An index page overwritten: quick_check fails, the table's own rows still read.
        const int indexPage =
            sql(path(), {"SELECT rootpage FROM sqlite_master WHERE name = 'attempts_by_key'"}).toInt();
        // Pages are numbered from 1. Page 1 holds the database header, so the index must sit on a
        // later page. The seek below, (page − 1) × page_size, lands on the start of that page.
        QVERIFY(indexPage > 1);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(indexPage - 1) * sql(path(), {"PRAGMA page_size"}).toInt()));
        // 64 filler bytes overwrite the start of the index page and leave the table's pages
        // intact.
        file.write(QByteArray(64, '\xEE'));
        file.close();

        SqliteSubmissionHistory history;
        // Open succeeds on a fresh file. It reports that earlier attempts are not fully known and
        // that the 3 readable rows were carried over, and those rows still answer queries.
        QVERIFY(history.open(path()));
        QVERIFY(!history.knowsEarlierAttempts());
        QCOMPARE(history.recoveredAttempts(), 3);
        QVERIFY2(history.problem().contains("with the 3 attempts that could still be read"),
                 qPrintable(history.problem()));
        QCOMPARE(history.submittedCarnivals("http://b/p"), (QSet<QString>{"1", "2", "3"}));
    }

    void oneRunAtATime()
    {
        SqliteSubmissionHistory first;
        SqliteSubmissionHistory second; // as another process would open it
        QVERIFY(first.open(path()));
        QVERIFY(second.open(path()));
        QString why;
        // lockForRun succeeds once. A second call fails, whether it comes from the same object or
        // from another one on the same file, and the failure reason goes into why.
        QVERIFY(first.lockForRun(&why));
        QVERIFY(!first.lockForRun(&why));
        QVERIFY(!second.lockForRun(&why));
        QVERIFY2(why.contains("Another submission run is under way"), qPrintable(why));
        // Queries go on while a run writes.
        QVERIFY(first.add(attempt("p", "1")) > 0);
        QCOMPARE(second.count(), 1);
        first.unlockRun();
        // Once the first object unlocks, the other object can take the lock.
        QVERIFY2(second.lockForRun(&why), qPrintable(why));
    }

    void theLockOfARunThatDiedIsTakenOver()
    {
        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        // The child takes the ".lock" file with QLockFile and leaves through _exit without
        // unlocking, so the lock file stays behind with a process id that no longer exists.
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(path() + ".lock");
            lock.setStaleLockTime(0);
            _exit(lock.tryLock(0) ? 0 : 1); // dies holding it
        }
        int status = 0;
        // Exit status 0 confirms the child really got the lock before it died.
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFile::exists(path() + ".lock"));
        QString why;
        // Even though the lock file exists, lockForRun takes it over, because its holder is gone.
        QVERIFY2(history.lockForRun(&why), qPrintable(why));
    }

    void permalinksAreComparedByTheirKey()
    {
        // A history of the first schema, before permalinks had keys.
        sql(path(),
            {"CREATE TABLE attempts (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL,"
             " permalink TEXT NOT NULL, post_title TEXT NOT NULL DEFAULT '', carnival_ref TEXT NOT NULL,"
             " carnival_name TEXT NOT NULL DEFAULT '', category_ref TEXT NOT NULL DEFAULT '',"
             " category_name TEXT NOT NULL DEFAULT '', outcome TEXT NOT NULL,"
             " reason TEXT NOT NULL DEFAULT '', http_status INTEGER NOT NULL DEFAULT 0,"
             " list_file TEXT NOT NULL DEFAULT '')",
             "INSERT INTO attempts (time, permalink, carnival_ref, outcome) VALUES"
             " ('2026-01-01T00:00:00Z', 'http://Blog.Example/post/', '1', 'submitted'),"
             " ('2026-01-01T00:00:01Z', 'http://blog.example/post', '2', 'pending')",
             "PRAGMA user_version = 1"});
        // Opening the version-1 file migrates it up to kSchemaVersion.
        SqliteSubmissionHistory history;
        QVERIFY2(history.open(path()), qPrintable(history.problem()));
        QCOMPARE(sql(path(), {"PRAGMA user_version"}).toInt(), SqliteSubmissionHistory::kSchemaVersion);
        // An uppercase scheme with an explicit default port, 443.
        history.add(attempt("HTTPS://blog.example:443/other", "3"));
        // Host case, the default port 80, a trailing slash and a fragment all reduce to the same
        // key. Both spellings find row 1 (submitted) and row 2 (pending).
        for (const char* spelling : {"http://blog.example/post", "HTTP://BLOG.EXAMPLE:80/post/#comments"}) {
            QCOMPARE(history.submittedCarnivals(spelling), QSet<QString>{"1"});
            QCOMPARE(history.unknownCarnivals(spelling), QSet<QString>{"2"});
        }
        QCOMPARE(history.unknownCarnivals("https://blog.example/other/"), QSet<QString>{"3"});
        // A query string makes a different key, so nothing is found.
        QCOMPARE(history.submittedCarnivals("http://blog.example/post?x=1"), QSet<QString>{});
        // Finishing a new attempt with Unknown keeps carnival 2 unknown instead of settling it.
        history.finish(history.add(attempt("http://blog.example/post", "2")), Outcome::Unknown, "no answer",
                       0);
        QCOMPARE(history.unknownCarnivals("http://blog.example/post"), QSet<QString>{"2"});

        // The migrated rows have empty evidence; new outcomes keep what the answer showed.
        QCOMPARE(history.attempts({}, 0, 10).last().evidence.finalUrl, QString());
        // The evidence holds the final URL, the page title and the page message, in that order.
        const AnswerEvidence shown{"http://dir.example/bc/submit.php", "Submit your post",
                                   "Please enter a valid permalink"};
        history.finish(history.add(attempt("http://blog.example/post", "2")), Outcome::Refused,
                       shown.pageMessage, 200, shown);
        const SubmissionAttempt latest = history.attempts({}, 0, 1).first();
        QCOMPARE(latest.outcome, Outcome::Refused);
        QCOMPARE(latest.evidence.finalUrl, shown.finalUrl);
        QCOMPARE(latest.evidence.pageTitle, shown.pageTitle);
        QCOMPARE(latest.evidence.pageMessage, shown.pageMessage);
        // A refusal settles an unknown outcome and is no submission: a resume sends it again.
        QCOMPARE(history.unknownCarnivals("http://blog.example/post"), QSet<QString>{});
        QCOMPARE(history.submittedCarnivals("http://blog.example/post"), QSet<QString>{"1"});
    }

    void aThirdSchemaHistoryKeepsItsRowsAndGainsAnswerCopies()
    {
        // The history as the version before answer copies wrote it.
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(path()));
            // The finish is written with evidence, so the row has a page message before the column
            // is dropped.
            history.finish(history.add(attempt("p", "1")), Outcome::Refused, "No", 200,
                           {"http://d/x", "Title", "No"});
        }
        // Dropping answer_copy and setting version 3 turns the file into one as the previous
        // schema left it.
        sql(path(), {"ALTER TABLE attempts DROP COLUMN answer_copy", "PRAGMA user_version = 3"});
        QCOMPARE(sql(path(), {"PRAGMA user_version"}).toInt(), 3);

        SqliteSubmissionHistory history;
        QVERIFY2(history.open(path()), qPrintable(history.problem()));
        // Opening upgrades the file to version 4. The old row keeps its message and has no copy
        // path.
        QCOMPARE(sql(path(), {"PRAGMA user_version"}).toInt(), 4);
        const SubmissionAttempt old = history.attempts({}, 0, 10).first();
        QCOMPARE(old.evidence.pageMessage, QString("No"));
        QCOMPARE(old.evidence.copyPath, QString());

        const qint64 id = history.add(attempt("p", "2"));
        // Only the path is stored. The test never creates this file, and setAnswerCopy still
        // accepts it.
        const QString copy = dir->filePath("answers/run/2.mhtml");
        QVERIFY(history.setAnswerCopy(id, copy));
        // An outcome written after the copy keeps it; one that names a copy replaces it.
        QVERIFY(history.finish(id, Outcome::Submitted, {}, 200, {"http://d/ok", "Thanks", "Thanks"}));
        QCOMPARE(history.attempts({}, 0, 1).first().evidence.copyPath, copy);
        // A fourth member of the evidence, the copy path, replaces the copy set earlier.
        QVERIFY(history.finish(id, Outcome::Submitted, {}, 200, {"u", "t", "m", "other.png"}));
        QCOMPARE(history.attempts({}, 0, 1).first().evidence.copyPath, QString("other.png"));
        // No row has this id, so setAnswerCopy fails and its message mentions the copy.
        QVERIFY(!history.setAnswerCopy(id + 100, copy));
        QVERIFY(history.problem().contains("copy"));
    }

    void theLatestAttemptOfEachCarnivalIsItsOutcome()
    {
        SqliteSubmissionHistory history;
        QVERIFY(history.open(path()));
        // Carnival 1 is tried three times, and the "BLOG/p/" spelling shares the key. Carnival 5
        // has only a Skipped attempt, and carnival 4 belongs to another permalink.
        history.finish(history.add(attempt("http://blog/p", "1")), Outcome::Failed, "HTTP 500", 500);
        history.finish(history.add(attempt("http://BLOG/p/", "1")), Outcome::Submitted, {}, 200);
        history.finish(history.add(attempt("http://blog/p", "1")), Outcome::Skipped, "already", 0);
        history.finish(history.add(attempt("http://blog/p", "2")), Outcome::Refused, "Closed", 200);
        history.add(attempt("http://blog/p", "3"));
        history.finish(history.add(attempt("http://blog/other", "4")), Outcome::Submitted, {}, 200);
        history.finish(history.add(attempt("http://blog/p", "5")), Outcome::Skipped, "already", 0);

        const QHash<QString, SubmissionAttempt> latest = history.latestAttempts("http://blog/p");
        // Skipped attempts do not count as an outcome. Carnival 1 keeps its earlier Submitted, and
        // carnival 5 is missing from the keys altogether.
        QCOMPARE(QSet<QString>(latest.keyBegin(), latest.keyEnd()), (QSet<QString>{"1", "2", "3"}));
        QCOMPARE(latest["1"].outcome, Outcome::Submitted);
        QCOMPARE(latest["2"].outcome, Outcome::Refused);
        QCOMPARE(latest["2"].reason, QString("Closed"));
        // A carnival whose latest attempt was never finished reports Pending.
        QCOMPARE(latest["3"].outcome, Outcome::Pending);
        QVERIFY(latest["1"].time.isValid());
        QVERIFY(history.latestAttempts("http://nowhere/").isEmpty());
    }

    void theDefaultPathFollowsXdgDataHome()
    {
        // On Linux, QStandardPaths reads XDG_DATA_HOME, so the default path must lie under this
        // folder.
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        QVERIFY2(SqliteSubmissionHistory::defaultPath().startsWith(folder.path() + "/"),
                 qPrintable(SqliteSubmissionHistory::defaultPath()));
        QVERIFY(SqliteSubmissionHistory::defaultPath().endsWith("/history.sqlite"));
    }

private:
    QString path() const { return dir->filePath("history.sqlite"); }
    std::unique_ptr<QTemporaryDir> dir;
    // Folder looks up dir through a reference to the unique_ptr, so it always reaches the folder
    // that init most recently made. A copy of the pointer would dangle after the next reset.
    struct Folder
    {
        const std::unique_ptr<QTemporaryDir>& d;
        QString path() const { return d->path(); }
        QString filePath(const QString& name) const { return d->filePath(name); }
    } folder{dir};
};

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSqliteSubmissionHistory)
#include "TestSqliteSubmissionHistory.moc"
