// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto Submit run without a window (vorlix-pro --submit), against the local directory.
#include "directory/CarnivalDirectory.h"
#include "gui/HeadlessSubmit.h"
#include "site/AnswerCopies.h"
#include "site/SqliteSubmissionHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// Each line gives a carnival's number and name, then a category's number and name. Carnival 41 has
// two categories, and 43 has empty category columns.
CarnivalCatalog threeCarnivals()
{
    return CarnivalCatalog::fromTsv("41\tOne Carnival\t51\tFirst\n"
                                    "41\tOne Carnival\t52\tSecond\n"
                                    "42\tTwo Carnival\t53\tThird\n"
                                    "43\tThree Carnival\t\t\n");
}

// code stays -1 until run() reads the job's exit code. lines is standard output split into lines;
// errors is standard error kept whole.
struct Output
{
    int code = -1;
    QStringList lines;
    QString errors;
};
} // namespace

class TestHeadlessSubmit final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        site = directory.start();
        QVERIFY(!site.isEmpty());
        // The list rows end in CRLF. Each gives a carnival name, a category name, the carnival
        // ref, the category ref and an empty last column; Three Carnival uses category 0.
        list = folder.filePath("three.bcl");
        QFile file(list);
        // The QFile closes when it leaves scope, so the list is on disk before any test reads it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("One Carnival\tSecond\t41\t52\t\r\nTwo Carnival\tThird\t42\t53\t\r\n"
                   "Three Carnival\tNo Category\t43\t0\t\r\n");
    }
    // Runs before every test function and data row. Each test also passes its own history name to
    // options(), so runs do not share a history.
    void init()
    {
        directory.clearSubmissions();
        directory.clearFailures();
    }

    void submitsEveryRowWithItsCategory()
    {
        const Output out = run(options("h1"));
        QCOMPARE(out.code, 0);
        QCOMPARE(out.lines.mid(0, 3),
                 (QStringList{"1/3 One Carnival: submitted", "2/3 Two Carnival: submitted",
                              "3/3 Three Carnival: submitted"}));
        // The summary line comes after the three row lines.
        QCOMPARE(out.lines.value(3), QString("3 submitted, 0 failed, 0 skipped"));
        const QList<Submission> posts = directory.submissions();
        QCOMPARE(posts.size(), 3);
        QCOMPARE(posts[0].category, qint64(52));
        QCOMPARE(posts[1].category, qint64(53));
        QCOMPARE(posts[0].postUrl, QString("http://blog.test/headless"));
        QCOMPARE(posts[0].fields.value("title"), QString("A title"));
    }

    void anHttpErrorIsNamedAndExitsOne()
    {
        // Carnival 42 answers with HTTP 500, which is named on its row and makes the run exit 1.
        directory.setFailure(42, 500);
        const Output out = run(options("h2"));
        QCOMPARE(out.code, 1);
        QVERIFY2(out.lines.contains("2/3 Two Carnival: failed (HTTP 500)"), qPrintable(out.lines.join("|")));
        QCOMPARE(out.lines.last(), QString("2 submitted, 1 failed, 0 skipped"));

        // Again: the two done are skipped without asking, the failed one is sent.
        directory.clearFailures();
        directory.clearSubmissions();
        // Same history h2: rows 41 and 43 are recorded as submitted and skipped, and only 42 is
        // sent.
        const Output again = run(options("h2"));
        QCOMPARE(again.code, 0);
        QVERIFY(again.lines.contains("1/3 One Carnival: skipped"));
        QCOMPARE(again.lines.last(), QString("1 submitted, 0 failed, 2 skipped"));
        QCOMPARE(directory.submissions().size(), 1);

        // --resubmit sends them all.
        HeadlessSubmitOptions all = options("h2");
        all.resubmit = true;
        QCOMPARE(run(all).code, 0);
        // The submissions were not cleared after the previous run, so 1 from that run plus 3
        // resent gives 4.
        QCOMPARE(directory.submissions().size(), 4);
    }

    // Each row breaks one option and gives the text expected on standard error.
    void badInputExitsTwoWithTheReason_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing list") << "list"
                                      << "missing.bcl";
        QTest::newRow("no permalink") << "permalink"
                                      << "no permalink";
        QTest::newRow("directory out of reach") << "site"
                                                << "out of reach";
        QTest::newRow("unknown field") << "field"
                                       << "no field \"nonesuch\"";
    }
    void badInputExitsTwoWithTheReason()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        HeadlessSubmitOptions bad = options("h3");
        if (what == "list")
            bad.listFile = folder.filePath("missing.bcl");
        if (what == "permalink")
            bad.permalink.clear();
        if (what == "site")
            bad.site = "http://127.0.0.1:1";
        if (what == "field")
            bad.fields.append(QPair<QString, QString>("nonesuch", "x"));
        const Output out = run(bad);
        QCOMPARE(out.code, 2);
        QVERIFY2(out.errors.contains(reason), qPrintable(out.errors));
        // Exit 2 comes before anything is sent.
        QVERIFY(directory.submissions().isEmpty());
    }

    // Whatever befalls the history, no carnival gets the post twice without --resubmit, and every
    // refusal is said with its own exit code.
    void theHistoryDecidesWhatIsSent_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("posted");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("codeWithResubmit");
        QTest::addColumn<int>("postedWithResubmit");
        // Columns: fault, exit code, posts made, text on standard error, then the exit code and
        // posts for a second run with resubmit.
        QTest::newRow("damaged") << "damaged" << 3 << 0 << "--resubmit sends to all" << 0 << 3;
        // The lock stays held by the other handle through both runs, so even resubmit exits 3 and
        // sends nothing.
        QTest::newRow("another run holds it") << "run lock" << 3 << 0 << "Another submission run" << 3 << 0;
        // A row for 42 is left recorded with no outcome: the run reports it unknown, exits 4 and
        // sends only the other two; resubmit sends all 3.
        QTest::newRow("killed after a row was marked pending")
            << "pending" << 4 << 2 << "unknown: Two Carnival: the post may or may not have arrived" << 0 << 3;
        QTest::newRow("a permalink that is no web address")
            << "javascript" << 2 << 0 << "is not an http:// or https:// address" << 2 << 0;
    }
    void theHistoryDecidesWhatIsSent()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(int, posted);
        QFETCH(QString, said);
        QFETCH(int, codeWithResubmit);
        QFETCH(int, postedWithResubmit);
        HeadlessSubmitOptions o = options("fault-" + fault);
        // Declared at function scope so a lock taken for the run-lock row is held until the test
        // ends.
        SqliteSubmissionHistory other;
        if (fault == "damaged") {
            QFile file(o.historyFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One hundred copies of a text line, so the history file is no database.
            file.write(QByteArray("no database here, only words\n").repeated(100));
        } else if (fault == "run lock") {
            QVERIFY(other.open(o.historyFile));
            QVERIFY(other.lockForRun(nullptr));
        } else if (fault == "pending") {
            QVERIFY(other.open(o.historyFile));
            SubmissionAttempt left;
            left.permalink = o.permalink;
            left.carnivalRef = "42";
            left.carnivalName = "Two Carnival";
            // add() gives a positive row id; the attempt stays without an outcome, as a run killed
            // mid-row would leave it.
            QVERIFY(other.add(left) > 0);
            // Closed so the run under test can open the file itself.
            other.close();
        } else if (fault == "javascript") {
            o.permalink = "javascript:alert(1)";
        }

        const Output out = run(o);
        QCOMPARE(out.code, code);
        QVERIFY2(out.errors.contains(said), qPrintable(out.errors));
        QCOMPARE(directory.submissions().size(), posted);
        // The row left pending is expected first in the output, numbered 1/3.
        if (fault == "pending")
            QVERIFY2(out.lines.contains(
                         "1/3 Two Carnival: unknown (the post may or may not have arrived; check the "
                         "directory)"),
                     qPrintable(out.lines.join("|")));

        // Cleared so the counts that follow cover only the resubmit run.
        directory.clearSubmissions();
        o.resubmit = true;
        const Output again = run(o);
        QCOMPARE(again.code, codeWithResubmit);
        QCOMPARE(directory.submissions().size(), postedWithResubmit);
    }

    void thePostDetailsTheWindowRememberedAreSent()
    {
        HeadlessSubmitOptions o = options("details");
        o.postDetailsFile = folder.filePath("post-details.json");
        QFile file(o.postDetailsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The key not_in_the_form has no field in the form, yet the run must still exit 0.
        file.write(R"({"blog_name": "My Garden", "email": "me@garden.test", "not_in_the_form": "x"})");
        file.close();
        o.fields.append(
            QPair<QString, QString>("email", "other@garden.test")); // --field wins over what was remembered

        const Output out = run(o);
        QCOMPARE(out.code, 0);
        const QList<Submission> posts = directory.submissions();
        QCOMPARE(posts.size(), 3);
        QCOMPARE(posts[0].fields.value("blog_name"), QString("My Garden"));
        // posts[2] is Three Carnival; the email given as a field replaces the remembered one.
        QCOMPARE(posts[2].fields.value("email"), QString("other@garden.test"));
        // Not a terminal: each row's start is a plain line.
        QVERIFY2(out.errors.contains("submitting 2 of 3: Two Carnival\n"), qPrintable(out.errors));
    }

    void aCarnivalListedTwiceIsSentOnce()
    {
        HeadlessSubmitOptions o = options("twice");
        o.listFile = folder.filePath("twice.bcl");
        QFile file(o.listFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Carnival 41 appears twice with different categories, and only two posts are expected.
        file.write("One Carnival\tSecond\t41\t52\t\r\nTwo Carnival\tThird\t42\t53\t\r\n"
                   "One Carnival\tFirst\t41\t51\t\r\n");
        file.close();
        const Output out = run(o);
        QCOMPARE(out.code, 0);
        QVERIFY2(out.errors.contains("1 carnival is listed more than once: each is sent once"),
                 qPrintable(out.errors));
        QCOMPARE(directory.submissions().size(), 2);
        QCOMPARE(out.lines.last(), QString("2 submitted, 0 failed, 0 skipped"));
    }

    // Each answer is judged by what the directory itself did: no refusal passes for a submission,
    // what it took is submitted, and an answer cut after its headers is unknown.
    void eachDirectoryBehaviourGetsItsOutcome()
    {
        using Behaviour = CarnivalDirectory::Behaviour;
        // Six carnivals with no categories. Login Wall (64) is left out of the first list and used
        // on its own below.
        CarnivalDirectory sites(CarnivalCatalog::fromTsv("61\tTakes It\t\t\n62\tBad Permalink\t\t\n"
                                                         "63\tHas It Already\t\t\n64\tLogin Wall\t\t\n"
                                                         "65\tClosed One\t\t\n66\tCut Short\t\t\n"));
        sites.setBehaviour(62, Behaviour::InvalidPermalink);
        sites.setBehaviour(63, Behaviour::AlreadySubmitted);
        sites.setBehaviour(64, Behaviour::LoginRedirect);
        sites.setBehaviour(65, Behaviour::Closed);
        sites.setBehaviour(66, Behaviour::CutAnswer);
        HeadlessSubmitOptions o = options("behaviours");
        o.site = sites.start();
        QVERIFY(!o.site.isEmpty());
        o.listFile = folder.filePath("behaviours.bcl");
        // Returns false when the file cannot be opened or the write comes out short.
        const auto writeList = [](const QString& path, const QByteArray& rows) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(rows) == rows.size();
        };
        QVERIFY(writeList(o.listFile,
                          "Takes It\tNo Category\t61\t0\t\r\nBad Permalink\tNo Category\t62\t0\t\r\n"
                          "Has It Already\tNo Category\t63\t0\t\r\nClosed One\tNo Category\t65\t0\t\r\n"
                          "Cut Short\tNo Category\t66\t0\t\r\n"));

        const Output out = run(o);
        QCOMPARE(out.lines.mid(0, 5),
                 (QStringList{
                     "1/5 Takes It: submitted", "2/5 Bad Permalink: refused (Please enter a valid permalink)",
                     "3/5 Has It Already: refused (This post was already submitted to this carnival)",
                     "4/5 Closed One: failed (carnival closed)",
                     "5/5 Cut Short: unknown (no answer: the post may or may not have arrived; check the "
                     "directory)"}));
        // With one unknown row among the outcomes, this run is expected to exit 4.
        QCOMPARE(out.lines.value(5), QString("1 submitted, 1 failed, 0 skipped, 2 refused, 1 unknown"));
        QCOMPARE(out.code, 4);

        // A login wall meets every post after it: where nobody can log in, the run stops there.
        HeadlessSubmitOptions login = o;
        // The copy keeps the same history file, so Takes It is already recorded as submitted
        // there.
        login.listFile = folder.filePath("login.bcl");
        QVERIFY(writeList(login.listFile,
                          "Login Wall\tNo Category\t64\t0\t\r\nTakes It Too\tNo Category\t61\t0\t\r\n"));
        // Resubmit keeps Takes It Too from being skipped, so "not tried" shows the run stopped at
        // the wall rather than passing the row over.
        login.resubmit = true;
        const Output walled = run(login);
        QCOMPARE(walled.lines.value(0),
                 QString("1/2 Login Wall: refused (the directory asks you to log in)"));
        QCOMPARE(walled.lines.value(1), QString("0 submitted, 0 failed, 0 skipped, 1 refused, 1 not tried"));
        QVERIFY2(walled.errors.contains("the directory asks you to log in"), qPrintable(walled.errors));
        QCOMPARE(walled.code, 1);

        QList<qint64> taken;
        for (const Submission& post : sites.submissions())
            taken.append(post.carnival);
        // 66 was taken even though its answer was cut; nothing from the walled run reached 61.
        QCOMPARE(taken, (QList<qint64>{61, 66}));

        // The evidence of each answer is kept with its row.
        {
            SqliteSubmissionHistory history;
            QVERIFY(history.open(o.historyFile));
            QHash<QString, SubmissionAttempt> byRef;
            // For each carnival ref, only the first attempt listed is kept.
            for (const SubmissionAttempt& a : history.attempts({}, 0, 10))
                if (!byRef.contains(a.carnivalRef))
                    byRef.insert(a.carnivalRef, a);
            QCOMPARE(byRef["61"].evidence.pageTitle, QString("Submit your post - Blog Carnival"));
            QVERIFY2(
                byRef["61"].evidence.pageMessage.startsWith("Thank you! Your post was submitted to Takes It"),
                qPrintable(byRef["61"].evidence.pageMessage));
            QCOMPARE(byRef["62"].evidence.pageMessage, QString("Please enter a valid permalink"));
            // The refusal was read on the submit page itself, and the login answer on /login,
            // where the redirect led.
            QCOMPARE(byRef["62"].evidence.finalUrl, o.site + "/bc/submit.php");
            QCOMPARE(byRef["64"].evidence.finalUrl, o.site + "/login");
            QCOMPARE(byRef["64"].evidence.pageTitle, QString("Log in - Blog Carnival"));
            // A copy of each answer page the run read is kept beside the history.
            for (const char* ref : {"61", "62", "64"}) {
                const QString copy = byRef[ref].evidence.copyPath;
                QVERIFY2(!copy.isEmpty() && QFileInfo(copy).size() > 0, ref);
                QVERIFY(copy.startsWith(AnswerCopies::folderBeside(o.historyFile)));
            }
            QVERIFY(byRef["65"].evidence.copyPath.isEmpty()); // closed: nothing was sent
        }

        // A resume sends the refused rows again, never what was taken or may have been.
        sites.setBehaviour(62, Behaviour::Accepts);
        // Same list and history, without resubmit. Taken and unknown rows come first and are never
        // sent again; 62, now accepting, is sent.
        const Output again = run(o);
        QCOMPARE(
            again.lines,
            (QStringList{"1/5 Takes It: skipped",
                         "2/5 Cut Short: unknown (the post may or may not have arrived; check the directory)",
                         "3/5 Bad Permalink: submitted",
                         "4/5 Has It Already: refused (This post was already submitted to this carnival)",
                         "5/5 Closed One: failed (carnival closed)",
                         "1 submitted, 1 failed, 1 skipped, 1 refused, 1 unknown"}));
        taken.clear();
        for (const Submission& post : sites.submissions())
            taken.append(post.carnival);
        // 62 is added exactly once; 61 and 66 get no second post.
        QCOMPARE(taken, (QList<qint64>{61, 66, 62}));
        sites.stop();
    }

private:
    // Each test names its own history, giving it a separate sqlite file in the temporary folder.
    HeadlessSubmitOptions options(const QString& history) const
    {
        HeadlessSubmitOptions o;
        o.listFile = list;
        o.permalink = "http://blog.test/headless";
        o.fields = {{"title", "A title"}};
        o.site = site;
        o.historyFile = folder.filePath(history + ".sqlite");
        return o;
    }
    // Standard output and standard error go to temporary files. The job lives in an inner scope,
    // so it is gone before those files are read.
    static Output run(const HeadlessSubmitOptions& options)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Output result;
        {
            HeadlessSubmit job(options, out, err);
            QSignalSpy finished(&job, &HeadlessSubmit::finished);
            job.start();
            // Waits up to 300000 ms, five minutes. On a timeout only a warning is printed and the
            // exit code is still read.
            if (!finished.wait(300000))
                qWarning("the run did not finish");
            result.code = job.exitCode();
        }
        const auto read = [](std::FILE* file) {
            // Writing left the position at the end; rewinding lets the read start from the first
            // byte.
            std::rewind(file);
            QByteArray bytes;
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                bytes.append(buffer, qsizetype(n));
            // A file from tmpfile is removed when it is closed.
            std::fclose(file);
            return QString::fromUtf8(bytes);
        };
        // SkipEmptyParts drops the empty piece after the final newline.
        result.lines = read(out).split('\n', Qt::SkipEmptyParts);
        result.errors = read(err);
        return result;
    }

    // Holds the list, every history file and the answer copies, and is removed when the test
    // object is destroyed.
    QTemporaryDir folder;
    // Started in initTestCase; its address goes into every options() result.
    CarnivalDirectory directory{threeCarnivals()};
    QString site;
    QString list;
};

QTEST_MAIN(TestHeadlessSubmit)
#include "TestHeadlessSubmit.moc"
