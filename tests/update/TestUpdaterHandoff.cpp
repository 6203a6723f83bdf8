// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "update/UpdateEngine.h"
#include "update/UpdaterExtractor.h"
#include "update/UpdaterHandoff.h"
#include "updater/UpdaterCommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Returns "<missing>" for a file that cannot be opened, so checks that expect an empty file still
// fail when it is absent.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An engine whose handoff records what it would start and that it would quit.
struct Rig
{
    // Holds the tmp, docs and app folders that the fake folders point into; all of it is deleted
    // when the Rig is destroyed.
    QTemporaryDir root;
    FakeDesktop desktop;
    FakeNetwork network;
    FakeFolders folders;
    // Held by pointer so it can be built in the constructor body, after the folder paths it will
    // use have been set.
    std::unique_ptr<UpdateEngine> engine;

    struct Start
    {
        QString updater;
        QString parameters;
        QString folder;
    };
    // Each call the handoff would have made to launch the updater, in order; the tests expect
    // either none or one.
    QList<Start> starts;
    // Counts calls to the terminate hook, which replaces actually quitting the test process.
    int terminations = 0;

    Rig()
    {
        for (const char* folder : {"tmp", "docs", "app"})
            QDir(root.path()).mkdir(folder);
        folders.tempFolder = root.filePath("tmp");
        folders.documentsFolder = root.filePath("docs");
        folders.currentFolder = root.filePath("app");
        engine = std::make_unique<UpdateEngine>(desktop, network, folders);
        engine->setAppName("app");
        // A single blank as the application's parameters; the expected command lines quote it as
        // "\" \"".
        engine->setAppParams(" ");
        engine->setAppComponents("app");
        // A fixed process id, so the first token of the command line in restart() is known in
        // advance.
        engine->handoff().processId = [] { return qint64(4321); };
        // Records the launch instead of performing it, and returns true so the handoff proceeds as
        // if the updater had started.
        engine->handoff().start = [this](const QString& updater, const QString& parameters,
                                         const QString& folder) {
            starts.append({updater, parameters, folder});
            return true;
        };
        engine->handoff().terminate = [this] { ++terminations; };
    }
};

} // namespace

class TestUpdaterHandoff final : public QObject
{
    Q_OBJECT

private slots:
    void restartNeeded_data()
    {
        QTest::addColumn<bool>("appUpdate");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("componentDownloaded");
        QTest::addColumn<bool>("needed");
        // Only this row needs a restart: each of the other rows turns off exactly one of the three
        // conditions, and any single one being off is enough for isRestartNeeded to say no.
        QTest::newRow("component downloaded") << true << false << true << true;
        QTest::newRow("no component in the release") << true << false << false << false;
        QTest::newRow("cancelled") << true << true << true << false;
        QTest::newRow("application updates off") << false << false << true << false;
    }

    void restartNeeded()
    {
        QFETCH(bool, appUpdate);
        QFETCH(bool, cancelled);
        QFETCH(bool, componentDownloaded);
        QFETCH(bool, needed);
        Rig rig;
        rig.engine->setAppUpdate(appUpdate);
        rig.engine->setCancelled(cancelled);
        rig.engine->setComponentDownloaded(componentDownloaded);
        QCOMPARE(rig.engine->isRestartNeeded(), needed);
    }

    // The exact text, and that the updater's own splitting gets every part back.
    void parameters_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("appParams");
        QTest::addColumn<bool>("logging");
        QTest::addColumn<QString>("components");
        QTest::addColumn<QString>("expected");
        // Tokens in order: process id, X with logging off (L with it on), application path, its
        // parameters, the temporary folder with a trailing slash, then the components as given.
        // The one-blank parameters need quotes; the path does not.
        QTest::newRow("plain example") << "/App"
                                       << " " << false << "app.exe"
                                       << "1234 X /App/app.exe \" \" \"/Temp/\" app.exe";
        // The blank in the folder forces quotes around the whole application path, while the
        // temporary folder is quoted in every row, blank or not.
        QTest::newRow("folder with a blank")
            << "/Program Files/App"
            << " " << false << "app.exe"
            << "1234 X \"/Program Files/App/app.exe\" \" \" \"/Temp/\" app.exe";
        // "-auto" has no blank, so it is passed without quotes.
        QTest::newRow("one parameter") << "/App"
                                       << "-auto" << false << "app.exe"
                                       << "1234 X /App/app.exe -auto \"/Temp/\" app.exe";
        QTest::newRow("parameters with a blank") << "/App"
                                                 << "-auto now" << false << "app.exe"
                                                 << "1234 X /App/app.exe \"-auto now\" \"/Temp/\" app.exe";
        // The trailing '/' in the folder still yields a single slash before app.exe, and the
        // double blank between components is passed through untouched.
        QTest::newRow("logging, folder ending in a separator, components unchanged")
            << "/App/"
            << " " << true << "app.exe  data.dll"
            << "1234 L /App/app.exe \" \" \"/Temp/\" app.exe  data.dll";
    }

    void parameters()
    {
        QFETCH(QString, current);
        QFETCH(QString, appParams);
        QFETCH(bool, logging);
        QFETCH(QString, components);
        QFETCH(QString, expected);
        const QString text =
            UpdaterHandoff::parameters({1234, logging, current, "app.exe", appParams, "/Temp", components});
        QCOMPARE(text, expected);

        // Round trip through the updater's own splitter and parser: what parameters() quotes must
        // come back as exactly the values that went in.
        const auto line = updater::UpdaterCommandLine::fromParameters(
            updater::UpdaterCommandLine::split(text.toStdString()));
        // cleanPath folds "/App/" + "/app.exe" into "/App/app.exe", matching the path the parser
        // returns for the trailing-separator row.
        QCOMPARE(QString::fromStdString(line.applicationPath), QDir::cleanPath(current + "/app.exe"));
        QCOMPARE(QString::fromStdString(line.applicationParameters), appParams);
        QCOMPARE(QString::fromStdString(line.sourceFolder), QString("/Temp/"));
        // Components are compared by count: "app.exe  data.dll" splits into two once the empty
        // part between the blanks is skipped.
        QCOMPARE(line.components.size(), std::size_t(components.split(' ', Qt::SkipEmptyParts).size()));
    }

    // Asked unless silent; only Yes (or silence) unpacks, writes the log name, starts and quits.
    void restart_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("handedOff");
        QTest::newRow("answered Yes") << false << true << false << true << true;
        QTest::newRow("answered No") << false << false << false << true << false;
        QTest::newRow("silent") << true << false << false << false << true;
        // Silent restart skips the question, so the queued Yes is never read and the cancelled
        // flag alone stops the handoff.
        QTest::newRow("cancel callback says stop") << true << true << true << false << false;
    }

    void restart()
    {
        QFETCH(bool, silent);
        QFETCH(bool, answer);
        QFETCH(bool, cancel);
        QFETCH(bool, asked);
        QFETCH(bool, handedOff);
        Rig rig;
        rig.engine->setSilentRestart(silent);
        rig.engine->setLogFileName("handoff.log");
        // An answer is queued in every row, even silent ones where nothing reads it.
        rig.desktop.answers.enqueue(answer);
        rig.engine->setCancelled(cancel);

        rig.engine->restartThroughUpdater();

        QCOMPARE(rig.desktop.questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(rig.desktop.questions[0].text,
                     QString("Shutdown application to update executable files ?"));
            QCOMPARE(rig.desktop.questions[0].icon, Desktop::Icon::Question);
        }
        // The updater is unpacked into the fake temporary folder and the config written into the
        // documents folder; both exist exactly when the handoff went ahead.
        const QString updater = rig.root.filePath("tmp/wusetup.exe");
        const QString config = rig.root.filePath("docs/WUPDATE.INI");
        QCOMPARE(rig.terminations, handedOff ? 1 : 0);
        QCOMPARE(QFileInfo::exists(updater), handedOff);
        QCOMPARE(QFileInfo::exists(config), handedOff);
        if (!handedOff) {
            QVERIFY(rig.starts.isEmpty());
            return;
        }
        QCOMPARE(rig.starts.size(), 1);
        QCOMPARE(rig.starts[0].updater, updater);
        QCOMPARE(rig.starts[0].folder, rig.folders.currentFolder);
        // 4321 comes from the processId hook, the quoted blank from the Rig's parameters and the
        // final "app" from its components.
        QCOMPARE(rig.starts[0].parameters, QString("4321 X %1/app \" \" \"%2/\" app")
                                               .arg(rig.folders.currentFolder, rig.folders.tempFolder));
        QVERIFY(QFileInfo(updater).isExecutable());
        QVERIFY(!QFileInfo::exists(rig.root.filePath("tmp/wusetup.ex_")));
        // The INI has a [CONFIG] section with one LOGFILENAME key and CRLF line ends.
        QCOMPARE(ReadAll(config), QByteArray("[CONFIG]\r\nLOGFILENAME=handoff.log\r\n"));
    }

    // A temporary folder that cannot be written: the error reaches the caller and nothing starts.
    void unwritableTemporaryFolderStopsTheHandoff()
    {
        Rig rig;
        rig.engine->setSilentRestart(true);
        // Set after the engine was built, so the throw below shows the temporary folder is read
        // when restarting, not at construction.
        rig.folders.tempFolder = rig.root.filePath("no/such/folder");
        QVERIFY_THROWS_EXCEPTION(UpdaterExtractError, rig.engine->restartThroughUpdater());
        QVERIFY(rig.starts.isEmpty());
        QCOMPARE(rig.terminations, 0);
        // The config is written only after extraction succeeds, so a failed extraction leaves no
        // INI behind.
        QVERIFY(!QFileInfo::exists(rig.root.filePath("docs/WUPDATE.INI")));
    }

    // Without a documents folder the file goes into the current folder.
    void configWithoutDocumentsFolder()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The current directory is shared by the whole process, so the guard restores it even when
        // a failed QCOMPARE returns early.
        const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
        // With an empty documents folder, the returned path is the bare file name, resolved
        // against the current directory.
        QCOMPARE(UpdaterHandoff::writeConfig(QString(), "WUPDATE.LOG"), QString("WUPDATE.INI"));
        QCOMPARE(ReadAll(dir.filePath("WUPDATE.INI")), QByteArray("[CONFIG]\r\nLOGFILENAME=WUPDATE.LOG\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestUpdaterHandoff)
#include "TestUpdaterHandoff.moc"
