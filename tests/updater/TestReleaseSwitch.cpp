// SPDX-License-Identifier: GPL-3.0-or-later
// The release switch: an update installs whole or not at all, also when the updater is killed at
// any point, once the folder has been recovered.

#include "TestPaths.h"
#include "UpdaterTestFiles.h"
#include "updater/ReleaseSwitch.h"
#include "updater/UpdaterOs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace updater;
using namespace UpdaterTestFiles;

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
const QByteArray kNewProgram = "#!/bin/sh\necho new\n";

// The application's folder with an old release of three files, and a new release of four (one
// of them new) waiting in the downloads folder.
struct Release
{
    QTemporaryDir dir;
    QString app = dir.filePath(QStringLiteral("app"));
    QString downloads = dir.filePath(QStringLiteral("tmp"));

    Release()
    {
        QDir().mkpath(app);
        QDir().mkpath(downloads);
        write(app, "vorlix-pro", kOldProgram, 0755);
        write(app, "lists.dat", QByteArray(300000, 'o'), 0644);
        write(app, "help.txt", "old help\n", 0640);
        // Downloads arrive with the temporary file's mode.
        write(downloads, "vorlix-pro", kNewProgram, 0600);
        write(downloads, "lists.dat", QByteArray(400000, 'n'), 0600);
        write(downloads, "help.txt", "new help\n", 0600);
        write(downloads, "notes.txt", "notes\n", 0600);
    }

    static void write(const QString& folder, const QString& name, const QByteArray& content, unsigned mode)
    {
        QVERIFY(Write(folder + QLatin1Char('/') + name, content));
        QVERIFY(UpdaterOs::setFileMode(Std(folder + QLatin1Char('/') + name), mode));
    }

    /// Runs the real updater as the handoff starts it; killAfter > 0 kills it after that many steps.
    QProcess::ExitStatus runUpdater(int killAfter) const
    {
        QProcess updater;
        updater.setWorkingDirectory(app);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.path());
        if (killAfter > 0)
            environment.insert(QStringLiteral("VORLIX_UPDATER_KILL_AFTER_STEP"), QString::number(killAfter));
        updater.setProcessEnvironment(environment);
        updater.start(QString::fromUtf8(TestPaths::kUpdater),
                      {QStringLiteral("0"), QStringLiteral("X"), QStringLiteral("null"), QStringLiteral(" "),
                       downloads, QStringLiteral("vorlix-pro"), QStringLiteral("lists.dat"),
                       QStringLiteral("help.txt"), QStringLiteral("notes.txt")});
        if (!updater.waitForFinished(20000))
            return QProcess::CrashExit;
        return updater.exitStatus();
    }

    int recover(QString* output = nullptr) const
    {
        QProcess recovery;
        recovery.start(QString::fromUtf8(TestPaths::kUpdater), {QStringLiteral("--recover"), app});
        if (!recovery.waitForFinished(20000))
            return -1;
        if (output)
            *output = QString::fromUtf8(recovery.readAllStandardOutput() + recovery.readAllStandardError());
        return recovery.exitCode();
    }

    QStringList entries() const
    {
        return QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    unsigned mode(const QString& name) const
    {
        return UpdaterOs::fileMode(Std(app + u'/' + name)).value_or(0);
    }
    QByteArray read(const QString& name) const { return Read(app + u'/' + name); }

    /// "old" or "new" when the folder holds exactly one whole release with its modes, else what is wrong.
    QString state() const
    {
        const bool old = entries() == QStringList{"help.txt", "lists.dat", "vorlix-pro"} &&
                         read(QStringLiteral("vorlix-pro")) == kOldProgram &&
                         read(QStringLiteral("lists.dat")) == QByteArray(300000, 'o') &&
                         read(QStringLiteral("help.txt")) == "old help\n";
        const bool fresh = entries() == QStringList{"help.txt", "lists.dat", "notes.txt", "vorlix-pro"} &&
                           read(QStringLiteral("vorlix-pro")) == kNewProgram &&
                           read(QStringLiteral("lists.dat")) == QByteArray(400000, 'n') &&
                           read(QStringLiteral("help.txt")) == "new help\n" &&
                           read(QStringLiteral("notes.txt")) == "notes\n" &&
                           mode(QStringLiteral("notes.txt")) == 0644;
        const bool modesKept = mode(QStringLiteral("vorlix-pro")) == 0755 &&
                               mode(QStringLiteral("lists.dat")) == 0644 &&
                               mode(QStringLiteral("help.txt")) == 0640;
        if (!modesKept)
            return QStringLiteral("modes changed");
        return old ? QStringLiteral("old") : fresh ? QStringLiteral("new") : entries().join(u',');
    }
};

// Steps of the switch above: 4 files staged, the journal written, 3 backups and 4 placements, the
// commit mark, the staging folder removed.
constexpr int kStagedSteps = 4;
constexpr int kAllSteps = 14;

} // namespace

class TestReleaseSwitch final : public QObject
{
    Q_OBJECT

private slots:
    // Killed after each step, the folder holds a mix or leftovers; recovered, it is whole: the old
    // release while the files were still being staged, the new one once the journal was written.
    void killedUpdaterIsRecoveredWhole_data()
    {
        QTest::addColumn<int>("killAfter");
        QTest::addColumn<QString>("expected");
        for (int step = 1; step <= kAllSteps; ++step)
            QTest::addRow("after step %d", step) << step << (step <= kStagedSteps ? "old" : "new");
    }

    void killedUpdaterIsRecoveredWhole()
    {
        QFETCH(int, killAfter);
        QFETCH(QString, expected);
        Release release;
        QCOMPARE(release.runUpdater(killAfter), QProcess::CrashExit);
        if (killAfter > kStagedSteps + 1 && killAfter < kAllSteps - 1)
            QVERIFY2(release.state() != QLatin1String("old") && release.state() != QLatin1String("new"),
                     "the kill should have interrupted the switch");
        QString report;
        QCOMPARE(release.recover(&report), 0);
        QCOMPARE(release.state(), expected);
        QVERIFY2(!report.isEmpty(), "recovery says what it did");
        // A second recovery finds nothing to do.
        QCOMPARE(release.recover(&report), 0);
        QVERIFY2(report.contains(QStringLiteral("no interrupted update")), qPrintable(report));
    }

    void uninterruptedUpdaterInstallsTheNewRelease()
    {
        Release release;
        QCOMPARE(release.runUpdater(0), QProcess::NormalExit);
        QCOMPARE(release.state(), QStringLiteral("new"));
    }

    // The next updater run recovers an interrupted switch before it does anything else.
    void nextUpdaterRunRecoversFirst()
    {
        Release release;
        QCOMPARE(release.runUpdater(kStagedSteps + 3), QProcess::CrashExit);
        Release::write(release.downloads, "help.txt", "newer help\n", 0600);
        QCOMPARE(release.runUpdater(0), QProcess::NormalExit);
        QCOMPARE(release.read(QStringLiteral("help.txt")), QByteArray("newer help\n"));
        QCOMPARE(release.read(QStringLiteral("vorlix-pro")), kNewProgram);
        QCOMPARE(release.entries(), (QStringList{"help.txt", "lists.dat", "notes.txt", "vorlix-pro"}));
    }

    // The program makes its folder whole at start, before anything else, even for --version.
    void programRecoversItsFolderAtStart()
    {
        Release release;
        QCOMPARE(release.runUpdater(kStagedSteps + 3), QProcess::CrashExit);
        QProcess program;
        program.setWorkingDirectory(release.app);
        program.start(QString::fromUtf8(TestPaths::kProgram), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardError().contains("an interrupted update was completed"));
        QCOMPARE(release.state(), QStringLiteral("new"));
    }

    // A switch that cannot be completed (here a folder has appeared where a new file goes) is rolled
    // back, the folders it made included: at once by the switch itself, and by recovery after a kill.
    void switchThatCannotCompleteRollsBack()
    {
        Release release;
        QVERIFY(Write(release.downloads + QStringLiteral("/extra.dat"), "extra"));
        ReleaseSwitch inProcess(Std(release.app));
        std::string error;
        QVERIFY(inProcess.begin(error));
        for (const char* name : {"vorlix-pro", "lists.dat"})
            QVERIFY(inProcess.add(Std(release.downloads + u'/' + QLatin1String(name)),
                                  Std(release.app + u'/' + QLatin1String(name)), error));
        QVERIFY(inProcess.add(Std(release.downloads + QStringLiteral("/extra.dat")),
                              Std(release.app + QStringLiteral("/sub/deeper/extra.dat")), error));
        QVERIFY(inProcess.add(Std(release.downloads + QStringLiteral("/extra.dat")),
                              Std(release.app + QStringLiteral("/zz-last.dat")), error));
        QVERIFY2(!QFileInfo::exists(release.app + QStringLiteral("/sub")), "folders are made by the switch");
        QVERIFY(QDir(release.app).mkpath(QStringLiteral("zz-last.dat/inside")));
        QVERIFY(!inProcess.commit(error));
        QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("zz-last.dat")), error.c_str());
        QVERIFY(QDir(release.app + QStringLiteral("/zz-last.dat")).removeRecursively());
        QCOMPARE(release.state(), QStringLiteral("old"));

        QCOMPARE(release.runUpdater(kStagedSteps + 1), QProcess::CrashExit);
        // The last new file cannot go where a folder has appeared since.
        QVERIFY(QDir(release.app).mkpath(QStringLiteral("notes.txt/inside")));
        QString report;
        QCOMPARE(release.recover(&report), 0);
        QVERIFY2(report.contains(QStringLiteral("rolled back")), qPrintable(report));
        QVERIFY(QDir(release.app + QStringLiteral("/notes.txt")).removeRecursively());
        QCOMPARE(release.state(), QStringLiteral("old"));
    }

    // A release that brings new folders, killed after its journal: recovery makes them.
    void newFoldersAreMadeByTheSwitch()
    {
        Release release;
        QVERIFY(Write(release.downloads + QStringLiteral("/deep.dat"), "deep"));
        ReleaseSwitch change(Std(release.app));
        std::string error;
        QVERIFY(change.begin(error));
        QVERIFY(change.add(Std(release.downloads + QStringLiteral("/deep.dat")),
                           Std(release.app + QStringLiteral("/a/b/deep.dat")), error));
        QVERIFY(change.add(Std(release.downloads + QStringLiteral("/deep.dat")),
                           Std(release.app + QStringLiteral("/a/c/deep.dat")), error));
        QVERIFY2(change.commit(error), error.c_str());
        QCOMPARE(Read(release.app + QStringLiteral("/a/b/deep.dat")), QByteArray("deep"));
        QCOMPARE(Read(release.app + QStringLiteral("/a/c/deep.dat")), QByteArray("deep"));
        QCOMPARE(release.entries(), (QStringList{"a", "help.txt", "lists.dat", "vorlix-pro"}));
    }

    // A new file gets a program's mode or a data file's; a replaced one keeps its own.
    void modes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("oldMode"); // 0: no old file
        QTest::addColumn<int>("expected");
        QTest::newRow("new data file") << QByteArray("data") << 0 << 0644;
        QTest::newRow("new script") << QByteArray("#!/bin/sh\n") << 0 << 0755;
        QTest::newRow("new ELF program") << QByteArray("\x7f"
                                                       "ELF\x02\x01")
                                         << 0 << 0755;
        QTest::newRow("replaced data file") << QByteArray("data") << 0644 << 0644;
        QTest::newRow("replaced private file") << QByteArray("data") << 0600 << 0600;
        QTest::newRow("replaced program") << QByteArray("\x7f"
                                                        "ELF\x02\x01")
                                          << 0750 << 0750;
    }

    void modes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, oldMode);
        QFETCH(int, expected);
        Release release;
        const QString target = release.app + QStringLiteral("/file");
        if (oldMode != 0)
            Release::write(release.app, "file", "old", unsigned(oldMode));
        Release::write(release.downloads, "file", content, 0600);
        ReleaseSwitch change(Std(release.app));
        std::string error;
        QVERIFY(change.begin(error));
        QVERIFY(change.add(Std(release.downloads + QStringLiteral("/file")), Std(target), error));
        QVERIFY2(change.commit(error), error.c_str());
        QCOMPARE(Read(target), content);
        QCOMPARE(int(UpdaterOs::fileMode(Std(target)).value_or(0)), expected);
    }

    // A link inside the folder is followed: the file it names is replaced and the link stays.
    void linkInsideIsFollowed()
    {
        Release release;
        QVERIFY(QFile::link(QStringLiteral("lists.dat"), release.app + QStringLiteral("/current.dat")));
        ReleaseSwitch change(Std(release.app));
        std::string error;
        QVERIFY(change.begin(error));
        QVERIFY(change.add(Std(release.downloads + QStringLiteral("/lists.dat")),
                           Std(release.app + QStringLiteral("/current.dat")), error));
        QVERIFY2(change.commit(error), error.c_str());
        QVERIFY(QFileInfo(release.app + QStringLiteral("/current.dat")).isSymLink());
        QCOMPARE(release.read(QStringLiteral("lists.dat")), QByteArray(400000, 'n'));
    }

    void recoverWithoutFolderArgumentIsRefused()
    {
        QProcess recovery;
        recovery.start(QString::fromUtf8(TestPaths::kUpdater), {QStringLiteral("--recover")});
        QVERIFY(recovery.waitForFinished(20000));
        QCOMPARE(recovery.exitCode(), 2);
        QVERIFY(recovery.readAllStandardError().contains("usage: vorlix-updater --recover FOLDER"));
    }
};

QTEST_GUILESS_MAIN(TestReleaseSwitch)
#include "TestReleaseSwitch.moc"
