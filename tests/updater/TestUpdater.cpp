// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "UpdaterTestFiles.h"
#include "updater/Updater.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace updater;
using namespace UpdaterTestFiles;

namespace {

// The recorder that stands in for the application: it writes its arguments, one a line, after
// their count.
QByteArray RecorderScript(const QString& record)
{
    // The arguments go to a .tmp file that is then renamed, so the record appears only once it is
    // complete. With no arguments it holds "0\n"; with the single argument "-auto now" it holds
    // "1\n-auto now\n".
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
        .arg(record)
        .toUtf8();
}

QStringList LogMessages(const QString& path)
{
    // Built once. It matches the day/month/year time stamp and the " : [000] " separator that
    // start each log line.
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d) : \\[000\\] "));
    QStringList messages;
    for (const QString& line : QString::fromUtf8(Read(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = stamp.match(line);
        // A line without the stamp is kept with a "BAD: " prefix, so the list comparison fails and
        // shows that line.
        messages << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("BAD: ") + line);
    }
    return messages;
}

} // namespace

// Drives Updater in process through an environment whose wait, run and start hooks only record
// their calls. Two slots run the real updater binary end to end.
class TestUpdater final : public QObject
{
    Q_OBJECT

private:
    // src/ holds the downloads, app/ is the application's folder, docs/ the documents folder.
    struct Fixture
    {
        QTemporaryDir dir;
        // The trailing slash matters: component files are written as source plus the name, and the
        // same text goes on the command line as the downloads folder.
        QString source = dir.filePath(QStringLiteral("src")) + QLatin1Char('/');
        QString app = dir.filePath(QStringLiteral("app"));
        QString documents = dir.filePath(QStringLiteral("docs"));
        // The process ids the updater asked to wait for, in call order.
        QList<int> waited;
        std::string waitError; // when set, the wait fails with it
        // Programs passed to the run hook.
        QStringList ran;
        // Each start call, as the program followed by its arguments.
        QList<QStringList> started;
        // Collects the messages the updater writes for the caller.
        std::ostringstream errors;

        Fixture()
        {
            QDir().mkpath(source);
            QDir().mkpath(app);
            QDir().mkpath(documents);
        }

        // Tokenises commandLine like the real command line and returns the updater's exit code.
        // Current folder, temp folder and documents folder all lie inside the fixture's temporary
        // folder.
        int run(const QString& commandLine)
        {
            UpdaterEnvironment environment;
            environment.folders.current = Std(app);
            environment.folders.temp = Std(dir.path());
            environment.documents = Std(documents);
            // The wait hook records the id and fails with waitError when that is set.
            environment.waitForProcess = [this](int id, std::string& error) {
                waited << id;
                error = waitError;
                return waitError.empty();
            };
            // The run hook always reports success and never executes the program.
            environment.run = [this](const std::string& program, std::string&) {
                ran << QString::fromStdString(program);
                return true;
            };
            environment.start = [this](const std::string& program,
                                       const std::vector<std::string>& arguments) {
                QStringList call{QString::fromStdString(program)};
                for (const std::string& argument : arguments)
                    call << QString::fromStdString(argument);
                started << call;
                return true;
            };
            Updater updater(environment);
            // split then fromParameters sends quoted parts such as "\" \"" through the same
            // tokeniser as a one-text command line.
            return updater.run(
                UpdaterCommandLine::fromParameters(UpdaterCommandLine::split(commandLine.toStdString())),
                errors);
        }
    };

private slots:
    void processIdThatIsNoNumberTouchesNothing_data()
    {
        QTest::addColumn<QString>("processId");
        QTest::newRow("word") << "abc";
        QTest::newRow("trailing letters") << "12a";
        // Two quote marks give an empty parameter where the id should be.
        QTest::newRow("empty") << "\"\"";
        // Too large for an int, so it is refused even though the digits are valid.
        QTest::newRow("too large") << "99999999999";
        QTest::newRow("plus") << "+12";
        QTest::newRow("sign after dollar") << "$-10";
    }

    void processIdThatIsNoNumberTouchesNothing()
    {
        QFETCH(QString, processId);
        Fixture f;
        Write(f.documents + QStringLiteral("/WUPDATE.INI"), "[CONFIG]\nLOGFILENAME=WUPDATE.LOG\n");
        Write(f.source + QStringLiteral("app"), "new");
        Write(f.app + QStringLiteral("/app"), "old");
        // Arguments in order: process id, log flag, application, quoted blank parameters, quoted
        // downloads folder, component.
        const int result = f.run(processId + QStringLiteral(" L ") + f.app + QStringLiteral("/app \" \" \"") +
                                 f.source + QStringLiteral("\" app"));
        // Exit code 1 with nothing waited for or started. The INI is still there and no log
        // exists, so the id is checked before the INI is read or removed.
        QCOMPARE(result, 1);
        QVERIFY(f.errors.str().find("is not a valid integer value") != std::string::npos);
        QVERIFY(f.waited.isEmpty() && f.started.isEmpty());
        QVERIFY(QFileInfo::exists(f.documents + QStringLiteral("/WUPDATE.INI")));
        QVERIFY(!QFileInfo::exists(f.documents + QStringLiteral("/WUPDATE.LOG")));
        QCOMPARE(Read(f.app + QStringLiteral("/app")), QByteArray("old"));
    }

    // The handoff's example with "L": the component replaces the application, which restarts
    // without parameters, and the log holds these lines.
    void exampleWithLog()
    {
        Fixture f;
        // CRLF line ends must be accepted in the INI.
        Write(f.documents + QStringLiteral("/WUPDATE.INI"), "[CONFIG]\r\nLOGFILENAME=WUPDATE.LOG\r\n");
        Write(f.source + QStringLiteral("app"), "new");
        Write(f.app + QStringLiteral("/app"), "old");
        const QString application = f.app + QStringLiteral("/app");
        QCOMPARE(f.run(QStringLiteral("1234 L %1 \" \" \"%2\" app").arg(application, f.source)), 0);
        QCOMPARE(f.waited, QList<int>{1234});
        QCOMPARE(Read(application), QByteArray("new"));
        // The parameters are a single blank, so the application restarts with no arguments.
        QCOMPARE(f.started, QList<QStringList>{QStringList{application}});
        // The INI is consumed by a successful run.
        QVERIFY(!QFileInfo::exists(f.documents + QStringLiteral("/WUPDATE.INI")));
        // In the restart line, the application path is followed by a blank and then the blank
        // parameter, which gives the two trailing spaces.
        QCOMPARE(LogMessages(f.documents + QStringLiteral("/WUPDATE.LOG")),
                 (QStringList{"upd v2.0.3.4", QStringLiteral("Upd cur dir : %1").arg(f.app),
                              QStringLiteral("Upd lzexpand app %1/").arg(f.app),
                              QStringLiteral("Upd lzexpand dest. filename app"),
                              QStringLiteral("Upd restart %1  ").arg(application)}));
        // Day first, local time.
        const QDateTime stamp = QDateTime::fromString(
            QString::fromUtf8(Read(f.documents + QStringLiteral("/WUPDATE.LOG")).left(19)),
            QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QVERIFY(stamp.isValid());
        // Comparing with the local clock within two minutes catches a stamp written in UTC or with
        // day and month swapped, unless both happen to give the same text.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120);
    }

    // Without knowing that the application has ended, replacing its files could corrupt it: nothing
    // is touched, nothing started, and the reason reaches the caller and the log.
    void waitThatFailsInstallsNothing()
    {
        Fixture f;
        f.waitError = "process 1234 is not the updater's parent";
        Write(f.documents + QStringLiteral("/WUPDATE.INI"), "[CONFIG]\nLOGFILENAME=WUPDATE.LOG\n");
        Write(f.source + QStringLiteral("app"), "new");
        Write(f.source + QStringLiteral("SETUP.EXE"), "#!/bin/sh\n");
        Write(f.app + QStringLiteral("/app"), "old");
        const QString application = f.app + QStringLiteral("/app");
        // A SETUP.EXE component is offered, and f.ran stays empty: no component program runs after
        // a failed wait. The exit code is 3.
        QCOMPARE(f.run(QStringLiteral("1234 L %1 \" \" \"%2\" app SETUP.EXE").arg(application, f.source)), 3);
        QCOMPARE(f.waited, QList<int>{1234});
        QCOMPARE(Read(application), QByteArray("old"));
        // The application folder holds only the old file: nothing was staged or left behind.
        QCOMPARE(QDir(f.app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"app"});
        QVERIFY(f.ran.isEmpty());
        QVERIFY(f.started.isEmpty());
        // The whole message is compared, so any wording change in the caller's text shows here.
        QCOMPARE(f.errors.str(), "The update was not installed because the end of the application cannot be "
                                 "awaited: process 1234 is not the updater's parent\n");
        QCOMPARE(LogMessages(f.documents + QStringLiteral("/WUPDATE.LOG")),
                 (QStringList{"upd v2.0.3.4", "Upd wait failed : process 1234 is not the updater's parent"}));
    }

    // One component that cannot be taken refuses them all: the application is started again as it
    // was, and the exit code and the error say which file and why.
    void refusedComponentRefusesTheRelease()
    {
        Fixture f;
        Write(f.source + QStringLiteral("app"), "new");
        Write(f.app + QStringLiteral("/app"), "old");
        // {APP}/.. points at the parent of the application folder. Installing there would put
        // escape.txt in the test's root, which the check below rules out.
        Write(f.source + QStringLiteral("more.inf"),
              "[FILES]\nCOUNT=1\nFILE1=escape.txt\nTARGET1={APP}/..\n");
        Write(f.source + QStringLiteral("escape.txt"), "escaped");
        const QString application = f.app + QStringLiteral("/app");
        // The X flag runs without a log, and the refusal ends with exit code 2.
        QCOMPARE(f.run(QStringLiteral("1234 X %1 \" \" \"%2\" app more.inf").arg(application, f.source)), 2);
        QCOMPARE(Read(application), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("escape.txt"))));
        // Refusing still restarts the application, as it was.
        QCOMPARE(f.started, QList<QStringList>{QStringList{application}});
        const QString errors = QString::fromStdString(f.errors.str());
        QVERIFY2(errors.startsWith(
                     QStringLiteral("The update was refused and nothing of it was installed: escape.txt: ")),
                 qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("outside the program folder")), qPrintable(errors));
        QCOMPARE(QDir(f.app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"app"});
    }

    void logLocation_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("expectedLog"); // relative to the test's folder; empty: none
        // The section and key names match in any case, and a bare file name is placed in the
        // documents folder.
        QTest::newRow("bare name in the documents folder")
            << QByteArray("[config]\nlogfilename=upd.log\n") << "L"
            << "docs/upd.log";
        // '@' is replaced by the test folder below, so this row passes an absolute path that must
        // be used unchanged.
        QTest::newRow("path used as written") << QByteArray("[CONFIG]\nLOGFILENAME=@/logs/upd.log\n") << "L"
                                              << "logs/upd.log";
        QTest::newRow("no ini: the default name") << QByteArray() << "L"
                                                  << "docs/WUPDATE.LOG";
        QTest::newRow("X writes no log") << QByteArray("[CONFIG]\nLOGFILENAME=upd.log\n") << "X"
                                         << "";
    }

    void logLocation()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, flag);
        QFETCH(QString, expectedLog);
        Fixture f;
        QDir().mkpath(f.dir.filePath(QStringLiteral("logs")));
        if (!ini.isEmpty())
            Write(f.documents + QStringLiteral("/WUPDATE.INI"), ini.replace('@', f.dir.path().toUtf8()));
        // "null" as the application means that nothing is restarted, as the check on started
        // confirms.
        QCOMPARE(f.run(QStringLiteral("1 %1 null \" \" \"%2\"").arg(flag, f.source)), 0);
        QVERIFY(!QFileInfo::exists(f.documents + QStringLiteral("/WUPDATE.INI")));
        QVERIFY(f.started.isEmpty());
        if (expectedLog.isEmpty()) {
            // With X, the documents folder holds no file at all: the INI is gone and no log was
            // written.
            QCOMPARE(QDir(f.documents).entryList(QDir::Files), QStringList());
        } else {
            const QStringList lines = LogMessages(f.dir.filePath(expectedLog));
            // Only the version line and the current folder line appear when no component is given.
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.first(), QStringLiteral("upd v2.0.3.4"));
        }
    }

    void restartParameters_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("quoted blank: none") << "\" \"" << QStringList{};
        QTest::newRow("one word") << "-auto" << QStringList{"-auto"};
        // Quotes keep the blanks inside one argument rather than splitting it into two.
        QTest::newRow("blanks stay one parameter") << "\"-auto -quiet\"" << QStringList{"-auto -quiet"};
    }

    void restartParameters()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, arguments);
        Fixture f;
        // The application path need not exist, since the start hook only records the call.
        QCOMPARE(f.run(QStringLiteral("1 X /opt/app/app %1 \"%2\"").arg(parameters, f.source)), 0);
        QCOMPARE(f.started, QList<QStringList>{QStringList{"/opt/app/app"} + arguments});
    }

    // End to end with the real program: it waits for the stand-in application's process, puts
    // the new one in place and starts it with its parameters.
    void realUpdaterWaitsReplacesAndRestarts_data()
    {
        QTest::addColumn<bool>("oneText");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QByteArray>("record");
        // Either form of the command line must restart the application with the same arguments. A
        // blank parameter gives the record "0\n".
        QTest::newRow("one command-line text, no parameters") << true << "\" \"" << QByteArray("0\n");
        QTest::newRow("separate arguments, parameters")
            << false << "-auto now" << QByteArray("1\n-auto now\n");
    }

    void realUpdaterWaitsReplacesAndRestarts()
    {
        QFETCH(bool, oneText);
        QFETCH(QString, parameters);
        QFETCH(QByteArray, record);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
        const QString app = dir.filePath(QStringLiteral("app"));
        const QString home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(source);
        QDir().mkpath(app);
        QDir().mkpath(home + QStringLiteral("/Documents"));
        const QString recordPath = dir.filePath(QStringLiteral("record"));
        Write(source + QStringLiteral("app.sh"), RecorderScript(recordPath));
        Write(app + QStringLiteral("/app.sh"), "#!/bin/sh\nexit 0\n");
        // The old script is executable by its owner only. The new one is written with default
        // permissions, and the check after the update shows that the updater makes it executable.
        QFile::setPermissions(app + QStringLiteral("/app.sh"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess application;
        // A one-second sleep acts as the application whose end the updater must await.
        application.start(QStringLiteral("sleep"), {QStringLiteral("1")});
        QVERIFY(application.waitForStarted());
        const QString id = QString::number(application.processId());
        const QString appPath = app + QStringLiteral("/app.sh");

        QProcess updater;
        updater.setWorkingDirectory(app);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        // Redirecting HOME and XDG_CONFIG_HOME makes the documents folder resolve to
        // home/Documents, where the log is read at the end.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        updater.setProcessEnvironment(environment);
        const QStringList arguments =
            oneText
                ? QStringList{QStringLiteral("%1 L %2 %3 \"%4\" app.sh").arg(id, appPath, parameters, source)}
                : QStringList{id, QStringLiteral("L"), appPath, parameters, source, QStringLiteral("app.sh")};
        QElapsedTimer timer;
        timer.start();
        updater.start(QString::fromUtf8(TestPaths::kUpdater), arguments);
        QVERIFY(updater.waitForStarted());
        // Timing out after 300 ms shows that the updater is still blocked on the process id, and
        // the old script must still be in place.
        QVERIFY(!updater.waitForFinished(300)); // still waiting for the application
        QCOMPARE(Read(appPath), QByteArray("#!/bin/sh\nexit 0\n"));
        QVERIFY(application.waitForFinished(5000));
        QVERIFY(updater.waitForFinished(10000));
        QCOMPARE(updater.exitCode(), 0);
        // Finishing no sooner than about the sleep's length confirms that the updater did not
        // return before the application ended.
        QVERIFY(timer.elapsed() >= 900);

        QCOMPARE(Read(appPath), RecorderScript(recordPath));
        QVERIFY(QFileInfo(appPath).isExecutable());
        // The restarted script runs on its own, so the test polls for up to 5 seconds for its
        // record.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordPath), 5000);
        QCOMPARE(Read(recordPath), record);
        const QStringList log = LogMessages(home + QStringLiteral("/Documents/WUPDATE.LOG"));
        QCOMPARE(log.value(0), QStringLiteral("upd v2.0.3.4"));
        QCOMPARE(log.value(1), QStringLiteral("Upd cur dir : %1").arg(app));
    }

    void realUpdaterReportsBadProcessId()
    {
        QTemporaryDir dir;
        QProcess updater;
        updater.setWorkingDirectory(dir.path());
        // The bad id must be refused with exit code 1 and exactly this one line on standard error.
        updater.start(QString::fromUtf8(TestPaths::kUpdater),
                      {QStringLiteral("x12"), QStringLiteral("L"), QStringLiteral("null"),
                       QStringLiteral(" "), dir.path()});
        QVERIFY(updater.waitForFinished(5000));
        QCOMPARE(updater.exitCode(), 1);
        QCOMPARE(updater.readAllStandardError(), QByteArray("'x12' is not a valid integer value\n"));
    }
};

QTEST_GUILESS_MAIN(TestUpdater)
#include "TestUpdater.moc"
