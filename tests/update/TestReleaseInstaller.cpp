// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReleaseRig.h"
#include "update/ReleaseInstaller.h"

#include <QTest>

using namespace ReleaseTest;

namespace {
// Checks ReleaseInstaller over a ReleaseRig. Each test writes a control file with rig.control,
// serves the release's files and calls rig.fetch, and only then builds a ReleaseInstaller on
// rig.engine; file downloads also need engine->loadFileList first. The tests cover decoding text
// files, fetching release notes and the agreement, running actions before and after downloading
// through the rig's recording desktop, and downloading the file list. That download either leaves
// files in the temporary folder for the updater or puts them in the program folder. Outcomes are
// read from desktop records, files on disk, requested paths and engine flags; kOld marks a file
// the release must not touch.
const QByteArray kOld = "old copy";
}

class TestReleaseInstaller final : public QObject
{
    Q_OBJECT

private slots:
    // --- Release notes and agreement ---

    void readTextLines_data()
    {
        // Each row pairs raw file bytes with the lines readTextLines must return. All the encoded
        // rows decode to the same two lines, so only the decoding differs between them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QStringList two = {QStringLiteral("Größer"), QStringLiteral("second")};
        // The literal is split before "er" because e is a hex digit: written as one literal, the
        // \x9F escape would swallow it. The mark is dropped and each CRLF ending is cut, leaving
        // the bare line.
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
                                                         "er\r\nsecond\r\n")
                                           << two;
        // The explicit length of 28 (a 2-byte mark plus 13 characters of 2 bytes each) is needed
        // because the literal holds zero bytes, and the pointer-only constructor would stop at the
        // first one.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEG\0r\0\xF6\0\xDF\0e\0r\0\n\0s\0e\0c\0o\0n\0d\0", 28)
                                   << two;
        // The same 28 bytes in big-endian order. Here the text ends on "d" with no trailing line
        // break, and the result is still the same two lines.
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0G\0r\0\xF6\0\xDF\0e\0r\0\n\0s\0e\0c\0o\0n\0d", 28)
                                   << two;
        // Without a mark these bytes are not valid UTF-8, yet they still have to come back as
        // "Größer". The split literal again keeps "e" out of the \xDF escape.
        QTest::newRow("no mark, Windows-1252") << QByteArray("Gr\xF6\xDF"
                                                             "er\nsecond")
                                               << two;
        // Blank lines inside the text stay as empty strings, while the final line break adds no
        // empty line at the end.
        QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    }

    // Writes the row's bytes to a file in a fresh temporary folder and compares them with what the
    // static readTextLines reads back.
    void readTextLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.txt");
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(ReleaseInstaller::readTextLines(path), lines);
    }

    // @URL@ in the control file stands for the rig's server address. notes.txt is served and
    // gone.txt is not, so one fetch succeeds and the other meets a missing file.
    void fetchNotesAndAgreement()
    {
        ReleaseRig rig;
        rig.control("[whatsnew]\nfile=@URL@notes.txt\n[eula]\nfile=@URL@gone.txt\n");
        rig.serve("notes.txt", "Faster lists\r\nFewer clicks\r\n");
        QVERIFY(rig.fetch());
        ReleaseInstaller release(*rig.engine);
        // CRLF endings are stripped here too, as in readTextLines.
        QCOMPARE(release.fetchWhatsNewText(), (QStringList{"Faster lists", "Fewer clicks"}));
        // After reading, the downloaded copy in the rig's tmp folder must already be gone.
        QVERIFY2(!QFile::exists(rig.path("tmp/notes.txt")), "the received notes are deleted");
        // A file the server does not have gives nothing, silently.
        QVERIFY(release.fetchAgreementText().isEmpty());
        // A missing agreement shows no message, and leftovers() confirms that nothing else stays
        // behind.
        QVERIFY(rig.desktop.messages.isEmpty());
        QVERIFY(rig.leftovers().isEmpty());
    }

    // With neither a [whatsnew] nor a [eula] section, both fetches return empty lists without
    // downloading anything: the server saw only the request for the control file.
    void noNotesNamedAsksForNothing()
    {
        ReleaseRig rig;
        rig.control("[update]\nunconditional=1\n");
        QVERIFY(rig.fetch());
        ReleaseInstaller release(*rig.engine);
        QVERIFY(release.fetchWhatsNewText().isEmpty());
        QVERIFY(release.fetchAgreementText().isEmpty());
        QCOMPARE(rig.requested(), QStringList{"/21214/updates/x.inf"});
    }

    // --- Actions before and after downloading ---

    void preDownloadActions()
    {
        ReleaseRig rig;
        // readme.txt is a plain file, not a program, so runbefore on it must open it as a
        // document.
        QVERIFY(writeFile(rig.path("app/readme.txt"), "read me"));
        // The doubled backslash puts a literal backslash and n into the control file. The
        // installer turns each of these into a line break, as the expected message and question
        // show.
        rig.control("[action]\nmsg=First line\\nsecond line\nhtmldlg=@URL@terms.html?from={APP}\n"
                    "runbefore={APP}/readme.txt\nshowURL=http://example.invalid/new\n"
                    "query=Install now?\\nIt takes a minute.\n");
        // The recording desktop answers the one query with yes, so runPreDownloadActions returns
        // true.
        rig.desktop.answers.enqueue(true);
        QVERIFY(rig.fetch());
        ReleaseInstaller release(*rig.engine);
        QVERIFY(release.runPreDownloadActions());
        QCOMPARE(rig.desktop.messages, QStringList{"First line\nsecond line"});
        // {APP} expands to the program folder followed by "/.", which is why the expected URL and
        // paths contain "app/.".
        QCOMPARE(rig.desktop.htmlDialogs, QStringList{rig.url("terms.html?from=") + rig.path("app") + "/."});
        QCOMPARE(rig.desktop.openedDocuments,
                 (QStringList{rig.path("app") + "/./readme.txt", "http://example.invalid/new"}));
        QCOMPARE(rig.desktop.questions.size(), 1);
        QCOMPARE(rig.desktop.questions[0].text, QString("Install now?\nIt takes a minute."));
        QCOMPARE(rig.desktop.questions[0].title, QString("Vorlix Pro"));
    }

    // A query answered no stops the actions with false. It also clears the application-update flag
    // that the control file had set on the engine.
    void queryAnsweredNoEndsTheUpdate()
    {
        ReleaseRig rig;
        rig.control("[application]\nappupdate=1\nappname=vorlix-pro\n[action]\nquery=Go on?\n");
        QVERIFY(rig.fetch());
        QVERIFY(rig.engine->isAppUpdate());
        rig.desktop.answers.enqueue(false);
        QVERIFY(!ReleaseInstaller(*rig.engine).runPreDownloadActions());
        QVERIFY(!rig.engine->isAppUpdate());
    }

    // A control file without an [action] section passes both action steps with true, and nothing
    // is shown, asked or opened.
    void noActionsGoOnQuietly()
    {
        ReleaseRig rig;
        rig.control("[update]\nunconditional=1\n");
        QVERIFY(rig.fetch());
        ReleaseInstaller release(*rig.engine);
        QVERIFY(release.runPreDownloadActions());
        QVERIFY(release.runPostDownloadActions());
        QVERIFY(rig.desktop.messages.isEmpty() && rig.desktop.questions.isEmpty() &&
                rig.desktop.openedDocuments.isEmpty());
    }

    void commandsStartProgramsAndOpenDocuments()
    {
        ReleaseRig rig;
        const QString script = rig.path("app/after.sh");
        // The script leaves a file named ran beside itself, which is the only sign that it was
        // started.
        QVERIFY(writeFile(script, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        rig.control("[action]\nrunafter={APP}/after.sh\n");
        QVERIFY(rig.fetch());
        ReleaseInstaller release(*rig.engine);

        // While the engine is cancelled, the post-download actions report false. Once the flag is
        // cleared, the same installer runs them.
        rig.engine->setCancelled(true);
        QVERIFY(!release.runPostDownloadActions());
        rig.engine->setCancelled(false);
        QVERIFY(release.runPostDownloadActions());
        // The program runs on its own; it is started, not opened as a document.
        QTRY_VERIFY(QFile::exists(rig.path("app/ran")));
        QVERIFY(rig.desktop.openedDocuments.isEmpty());
    }

    // A command with parameters is split as the updater splits its command line; the program
    // starts with them, and the parameters reach it as written.
    void commandsWithParametersStartTheProgram_data()
    {
        // script is the file created in the program folder, command is the runbefore text, and
        // arguments is what the script must write to its .out file.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("arguments");
        // Each argument is printed followed by "|", and the list ends with a newline. So "/S|\n"
        // means the single argument /S.
        QTest::newRow("one parameter") << "setup.sh"
                                       << "{APP}/setup.sh /S" << QByteArray("/S|\n");
        QTest::newRow("quoted parameter")
            << "setup.sh"
            << "{APP}/setup.sh /S \"two words\"" << QByteArray("/S|two words|\n");
        // Quotes around the program let its path hold a blank; only /D=x remains as an argument.
        QTest::newRow("quoted program with a blank") << "my setup.sh"
                                                     << "\"{APP}/my setup.sh\" /D=x" << QByteArray("/D=x|\n");
        // Unquoted, the whole text names an existing file, so it is started with no arguments and
        // the script writes just the newline.
        QTest::newRow("program with a blank, named whole") << "my setup.sh"
                                                           << "{APP}/my setup.sh" << QByteArray("\n");
    }
    void commandsWithParametersStartTheProgram()
    {
        QFETCH(QString, script);
        QFETCH(QString, command);
        QFETCH(QByteArray, arguments);
        ReleaseRig rig;
        const QString path = rig.path("app/" + script);
        // The redirection creates the .out file even when the loop has nothing to print, so a run
        // without arguments still leaves "\n".
        QVERIFY(writeFile(
            path,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"$0.out\"\necho >> \"$0.out\"\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        rig.control("[action]\nrunbefore=" + command + "\n");
        QVERIFY(rig.fetch());
        QVERIFY(ReleaseInstaller(*rig.engine).runPreDownloadActions());
        // Polled, because the started program writes its output after runPreDownloadActions has
        // returned.
        QTRY_COMPARE(readAll(path + ".out"), arguments);
        // A program started with arguments is not opened as a document and causes no message.
        QVERIFY(rig.desktop.openedDocuments.isEmpty());
        QVERIFY(rig.desktop.messages.isEmpty());
    }

    void commandsThatCannotStartAreLoggedAndShown_data()
    {
        // opens is what the fake desktop reports when asked to open a document; message is the
        // text expected both on screen and in the log.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        // Opening would succeed here, yet text with a parameter is treated as a program, so the
        // missing program is what gets reported.
        QTest::newRow("program not found") << "no-such-program-here /S" << true
                                           << "Unable to start \"no-such-program-here /S\": the program "
                                              "\"no-such-program-here\" was not found.";
        // A bare name with no program found is opened as a document instead, and the desktop
        // refuses it.
        QTest::newRow("document without a handler")
            << "notes.xyz" << false << "Unable to open \"notes.xyz\".";
    }
    void commandsThatCannotStartAreLoggedAndShown()
    {
        QFETCH(QString, command);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        ReleaseRig rig;
        rig.desktop.openDocumentResult = opens;
        rig.control("[action]\nrunafter=" + command + "\n");
        QVERIFY(rig.fetch());
        // A command that cannot start does not fail the step: runPostDownloadActions still returns
        // true.
        QVERIFY(ReleaseInstaller(*rig.engine).runPostDownloadActions());
        QCOMPARE(rig.desktop.messages, QStringList{message});
        // The same message text is written, UTF-8 encoded, to the engine's log file.
        QVERIFY(readAll(rig.engine->logFilePath()).contains(message.toUtf8()));
    }

    // --- Downloading the release ---

    void filesGoWhereTheyBelong()
    {
        // Five files are served, each as "new " plus its name: two plain data files, the program
        // vorlix-pro, a cabinet, and a.exe.
        ReleaseRig rig;
        const QString deep = rig.path("app/docs/new/deeper");
        QDir().mkpath(rig.path("app/plugins"));
        // A previous copy in the program folder shows whether the download overwrote it.
        QVERIFY(writeFile(rig.path("app/plugins/readme.txt"), kOld));
        // appcomps lists the application components by name, separated by blanks.
        rig.control("[application]\nappupdate=1\nappname=vorlix-pro\nappcomps=vorlix-pro data.exe\n"
                    "[files]\ncount=5\n"
                    "[file1]\nurl=@URL@readme.txt\ntargetdir={APP}/plugins\n"
                    "[file2]\nurl=@URL@guide.txt\ntargetdir={APP}/docs/new/deeper\n"
                    "[file3]\nurl=@URL@vorlix-pro\ntargetdir={APP}\n"
                    "[file4]\nurl=@URL@setup.cab\ntargetdir={APP}\n"
                    "[file5]\nurl=@URL@a.exe\ntargetdir={APP}\n");
        for (const char* name : {"readme.txt", "guide.txt", "vorlix-pro", "setup.cab", "a.exe"})
            rig.serve(name, QByteArray("new ") + name);
        QVERIFY(rig.fetch());
        // loadFileList returns the number of [fileN] sections, 5 here.
        QCOMPARE(rig.engine->loadFileList(), 5);
        ReleaseInstaller release(*rig.engine);

        QVERIFY(release.downloadFileList());
        // With the program's own files in the release, the other files wait for the updater too,
        // listed for it as a component of their own, so that all of them switch at once.
        QCOMPARE(readAll(rig.path("app/plugins/readme.txt")), kOld);
        QVERIFY(!QFileInfo::exists(deep));
        // The generated list file is added to the component names, so the updater installs it
        // together with the rest.
        QCOMPARE(rig.engine->appComponents(), QStringLiteral("vorlix-pro data.exe vorlix-release.inf"));
        // Each data file gets a FILEn and a TARGETn line, numbered 1 and 2, with CRLF endings. The
        // target folders are kept unexpanded, as {APP}.
        QCOMPARE(readAll(rig.path("tmp/vorlix-release.inf")),
                 QByteArray("[FILES]\r\nCOUNT=2\r\nFILE1=readme.txt\r\nTARGET1={APP}/plugins\r\n"
                            "FILE2=guide.txt\r\nTARGET2={APP}/docs/new/deeper\r\n"));
        // Components (a.exe too: its name occurs in "data.exe") and cabinets wait for the updater.
        for (const char* name : {"readme.txt", "guide.txt", "vorlix-pro", "setup.cab", "a.exe"}) {
            QCOMPARE(readAll(rig.path("tmp/") + name), QByteArray("new ") + name);
            QVERIFY(!QFile::exists(rig.path("app/") + name));
        }
        QVERIFY(rig.engine->isComponentDownloaded());
        QVERIFY(rig.engine->isAppUpdate());
        QVERIFY(rig.engine->isRestartNeeded());
        // With five files, the download index ends at 4.
        QCOMPARE(rig.engine->fileList().DownloadIndex, 4);
    }

    // The updater reads 128 bytes of a value: a folder it would read cut refuses the release.
    void aFolderTooLongForTheUpdaterRefusesTheRelease()
    {
        ReleaseRig rig;
        // This makes the target value "{APP}/" plus 130 characters, 136 in all, which is over the
        // 128 the updater reads.
        const QString folder = QString(130, u'd');
        rig.control("[application]\nappupdate=1\nappname=vorlix-pro\nappcomps=vorlix-pro\n[files]\ncount=2\n"
                    "[file1]\nurl=@URL@vorlix-pro\n"
                    "[file2]\nurl=@URL@readme.txt\ntargetdir={APP}/" +
                    folder + "\n");
        for (const char* name : {"readme.txt", "vorlix-pro"})
            rig.serve(name, QByteArray("new ") + name);
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        // The refusal comes before anything is handed over: no restart is asked for, and neither
        // the program nor the list file stays in tmp.
        QVERIFY(!ReleaseInstaller(*rig.engine).downloadFileList());
        QVERIFY(!rig.engine->isRestartNeeded());
        // Exactly one message is shown, and it names the file whose folder is too long.
        QCOMPARE(rig.desktop.messages.size(), 1);
        QVERIFY2(rig.desktop.messages.first().contains(
                     QStringLiteral("\"readme.txt\": its name or folder is longer")),
                 qPrintable(rig.desktop.messages.first()));
        QVERIFY(!QFile::exists(rig.path("tmp/vorlix-pro")) &&
                !QFile::exists(rig.path("tmp/vorlix-release.inf")));
    }

    // Without the program's own files the engine switches the files itself: all at once, folders
    // made as needed, modes kept (a replaced file keeps its own, a new data file gets rw-r--r--).
    void withoutProgramFilesTheEngineSwitchesThem()
    {
        ReleaseRig rig;
        const QString deep = rig.path("app/docs/new/deeper");
        QDir().mkpath(rig.path("app/plugins"));
        QVERIFY(writeFile(rig.path("app/plugins/readme.txt"), kOld));
        // The old file is rw-r--r--, the same bits that dataMode expects below.
        QVERIFY(QFile::setPermissions(rig.path("app/plugins/readme.txt"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther));
        rig.control("[files]\ncount=2\n"
                    "[file1]\nurl=@URL@readme.txt\ntargetdir={APP}/plugins\n"
                    "[file2]\nurl=@URL@guide.txt\ntargetdir={APP}/docs/new/deeper\n");
        for (const char* name : {"readme.txt", "guide.txt"})
            rig.serve(name, QByteArray("new ") + name);
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        QVERIFY(ReleaseInstaller(*rig.engine).downloadFileList());
        QCOMPARE(readAll(rig.path("app/plugins/readme.txt")), QByteArray("new readme.txt"));
        QCOMPARE(readAll(deep + "/guide.txt"), QByteArray("new guide.txt"));
        // Owner and User flags both appear because the files belong to the running user, so
        // QFile::permissions reports matching User bits.
        const auto dataMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                              QFile::ReadGroup | QFile::ReadOther;
        QCOMPARE(QFile::permissions(rig.path("app/plugins/readme.txt")), dataMode);
        QCOMPARE(QFile::permissions(deep + "/guide.txt"), dataMode);
        // Nothing remains in tmp after the engine has moved the files.
        QVERIFY(!QFile::exists(rig.path("tmp/readme.txt")) && !QFile::exists(rig.path("tmp/guide.txt")));
        // Only the two folders remain in the program folder, hidden entries included: no temporary
        // or backup copies are left behind.
        QCOMPARE(QDir(rig.path("app")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"docs", "plugins"}));
    }

    // A target outside the program folder refuses the release before anything is fetched.
    void targetOutsideTheProgramFolderRefusesTheRelease_data()
    {
        QTest::addColumn<QString>("targetDir");
        // The test replaces @ with the rig's root path, giving an absolute folder beside the
        // program folder rather than inside it.
        QTest::newRow("absolute") << "@/elsewhere";
        QTest::newRow("parent") << "{APP}/../outside";
        // {TMP} is a temporary folder, which is also outside the program folder.
        QTest::newRow("temporary folder") << "{TMP}";
        // link is a symbolic link from the program folder to the docs folder, so the check has to
        // follow links.
        QTest::newRow("link to outside") << "{APP}/link";
    }

    void targetOutsideTheProgramFolderRefusesTheRelease()
    {
        QFETCH(QString, targetDir);
        ReleaseRig rig;
        // Creates the link inside app that points to docs, used by the "link to outside" row.
        QVERIFY(QFile::link(rig.path("docs"), rig.path("app/link")));
        QVERIFY(writeFile(rig.path("app/readme.txt"), kOld));
        // readme.txt has a valid target, yet the refusal of escape.txt must stop it as well.
        rig.control("[files]\ncount=2\n[file1]\nurl=@URL@readme.txt\ntargetdir={APP}\n"
                    "[file2]\nurl=@URL@escape.txt\ntargetdir=" +
                    targetDir.replace(u'@', rig.root.path()) + "\n");
        rig.serve("readme.txt", "new readme.txt");
        rig.serve("escape.txt", "escaped");
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        QVERIFY(!ReleaseInstaller(*rig.engine).downloadFileList());
        QCOMPARE(readAll(rig.path("app/readme.txt")), kOld);
        QCOMPARE(rig.desktop.messages.size(), 1);
        QVERIFY2(rig.desktop.messages.first().startsWith(
                     QStringLiteral("The update was refused: \"escape.txt\": ")),
                 qPrintable(rig.desktop.messages.first()));
        QVERIFY(rig.desktop.messages.first().contains(QStringLiteral("outside the program folder")));
        // Only the control file was requested, because the targets are checked before any file is
        // downloaded.
        QCOMPARE(rig.requested(), QStringList{"/21214/updates/x.inf"});
        QVERIFY(!QFile::exists(rig.path("elsewhere")) && !QFile::exists(rig.path("outside")) &&
                !QFile::exists(rig.path("docs/escape.txt")));
    }

    void aFileThatIsNotTheOneDescribedIsNotPutInPlace_data()
    {
        // check holds extra lines for [file1]; placed says whether both files then reach the
        // program folder.
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("placed");
        const QByteArray body = "new readme.txt";
        // The body is 14 bytes, so newsize=14 passes and newsize=15 refuses the file.
        QTest::newRow("size matches") << QString("newsize=%1").arg(body.size()) << true;
        QTest::newRow("size differs") << QString("newsize=%1").arg(body.size() + 1) << false;
        // byteSum comes from the rig; adding 1 to it gives a value that cannot match.
        QTest::newRow("checksum matches") << QString("newchecksum=%1").arg(byteSum(body)) << true;
        QTest::newRow("checksum differs") << QString("newchecksum=%1").arg(byteSum(body) + 1) << false;
        // A matching size is not enough on its own: a differing checksum refuses the file even
        // when the size is right.
        QTest::newRow("checksum differs, size matches")
            << QString("newsize=%1\nnewchecksum=%2").arg(body.size()).arg(byteSum(body) + 1) << false;
        // When neither a size nor a checksum is named, the file is taken as it comes.
        QTest::newRow("neither given") << QString() << true;
    }

    void aFileThatIsNotTheOneDescribedIsNotPutInPlace()
    {
        QFETCH(QString, check);
        QFETCH(bool, placed);
        ReleaseRig rig;
        QVERIFY(writeFile(rig.path("app/readme.txt"), kOld));
        // appupdate=1 with an appname that matches no file: the files are put in place directly,
        // and isAppUpdate then tells whether the release went through.
        rig.control("[application]\nappupdate=1\nappname=x\n[files]\ncount=2\n"
                    "[file1]\nurl=@URL@readme.txt\ntargetdir={APP}\n" +
                    check +
                    "\n"
                    "[file2]\nurl=@URL@guide.txt\ntargetdir={APP}\n");
        rig.serve("readme.txt", "new readme.txt");
        rig.serve("guide.txt", "new guide.txt");
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        ReleaseInstaller release(*rig.engine);

        QCOMPARE(release.downloadFileList(), placed);
        QCOMPARE(readAll(rig.path("app/readme.txt")), placed ? QByteArray("new readme.txt") : kOld);
        QCOMPARE(rig.engine->isAppUpdate(), placed);
        QVERIFY2(!QFile::exists(rig.path("tmp/readme.txt")), "a rejected file is not left for the updater");
        // One refused file refuses the whole release, and the message names it.
        QCOMPARE(readAll(rig.path("app/guide.txt")),
                 placed ? QByteArray("new guide.txt") : QByteArray("<missing>"));
        // A refusal shows exactly one message; a release that is placed shows none.
        QCOMPARE(rig.desktop.messages.size(), placed ? 0 : 1);
        if (!placed)
            QVERIFY(rig.desktop.messages.first().startsWith(
                QStringLiteral("The update was refused: \"readme.txt\" ")));
    }

    void aFailedFileRefusesTheWholeRelease()
    {
        ReleaseRig rig;
        // gone.txt is never served, so its download fails, while guide.txt on its own would
        // succeed.
        QVERIFY(writeFile(rig.path("app/gone.txt"), kOld));
        rig.control("[application]\nappupdate=1\nappname=x\n[files]\ncount=2\n"
                    "[file1]\nurl=@URL@gone.txt\ntargetdir={APP}\n"
                    "[file2]\nurl=@URL@guide.txt\ntargetdir={APP}\n");
        rig.serve("guide.txt", "new guide.txt");
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        QVERIFY(!ReleaseInstaller(*rig.engine).downloadFileList());
        // The failure also clears the application-update flag and leaves the old gone.txt as it
        // was.
        QVERIFY(!rig.engine->isAppUpdate());
        QCOMPARE(readAll(rig.path("app/gone.txt")), kOld);
        QVERIFY(!QFile::exists(rig.path("app/guide.txt")));
        QVERIFY(rig.leftovers().isEmpty());
    }

    void aFileThatCannotBePutInPlaceFails()
    {
        ReleaseRig rig;
        // The target is a folder where the file should go: it cannot be replaced by a file.
        QDir().mkpath(rig.path("app/readme.txt/inside"));
        rig.control("[files]\ncount=1\n[file1]\nurl=@URL@readme.txt\ntargetdir={APP}\n");
        rig.serve("readme.txt", "new readme.txt");
        QVERIFY(rig.fetch());
        rig.engine->loadFileList();
        QVERIFY(!ReleaseInstaller(*rig.engine).downloadFileList());
        QVERIFY(QFileInfo(rig.path("app/readme.txt")).isDir());
        // The reason is written to WUPDATE.LOG in the rig's docs folder, starting with the general
        // refusal text.
        QVERIFY(readAll(rig.path("docs/WUPDATE.LOG")).startsWith("The update was refused: "));
        QVERIFY(readAll(rig.path("docs/WUPDATE.LOG")).contains("readme.txt is a folder"));
        // The downloaded copy is deleted from tmp after the failed move.
        QVERIFY(!QFile::exists(rig.path("tmp/readme.txt")));
    }
};

// QTEST_GUILESS_MAIN runs every private slot under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestReleaseInstaller)
#include "TestReleaseInstaller.moc"
