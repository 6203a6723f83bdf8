// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdaterTestFiles.h"
#include "mock/FileSizeLimit.h"
#include "updater/ComponentInstaller.h"
#include "updater/SzddCompressor.h"
#include "updater/UpdaterOs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace updater;
using namespace UpdaterTestFiles;

// Each slot builds its own Fixture, writes one or more components into src/, runs them through the
// installer once and then checks what app/ holds and what the log says, so no slot depends on
// another's files.
class TestComponentInstaller final : public QObject
{
    Q_OBJECT

private:
    // S = src/, D = app/ (also the current folder), TMP = tmp/, log in log.txt.
    struct Fixture
    {
        // Declared first because members are initialised in declaration order: the paths below
        // call dir.filePath, which needs the temporary folder to exist already.
        QTemporaryDir dir;
        // source and app end in '/', so a test can write f.source + name and the expected log
        // lines can put a name straight after %1 or %2; temp has no slash.
        QString source = dir.filePath(QStringLiteral("src")) + QLatin1Char('/');
        QString app = dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
        QString temp = dir.filePath(QStringLiteral("tmp"));
        // The log is written inside the temporary folder, so logLines can read back everything
        // that this fixture's installer wrote.
        UpdaterLog log{Std(dir.filePath(QStringLiteral("log.txt"))), true};
        // installed and refusal are filled by process from install's result and error text, so
        // targetOutsideRefusesTheRelease can check why a release was turned down.
        bool installed = false;
        QString refusal; // the refused component and why

        // mkpath also creates the temporary folder's missing parents; all three folders exist
        // before any test writes into them.
        Fixture()
        {
            QDir().mkpath(source);
            QDir().mkpath(app);
            QDir().mkpath(temp);
        }

        // The order matters: the release switch must have begun before the installer is built on
        // it, and process only gathers a component, while install afterwards applies it and
        // reports success or the refusal.
        void process(const QString& name)
        {
            FolderMacros folders;
            // The current folder is app without its trailing slash: with app ".../app/", {APP}
            // becomes ".../app/." as TestFolderMacros shows, and a target "{APP}/sub" is logged as
            // "%1./sub/".
            folders.current = Std(app.chopped(1));
            folders.temp = Std(temp);
            ReleaseSwitch release(Std(app));
            std::string error;
            // If begin fails, QVERIFY records the failure and returns from process, so nothing is
            // installed and the test fails.
            QVERIFY(release.begin(error));
            // UpdaterOs::runAndWait is passed in as the way to start programs, which the ".EXE"
            // rule in programIsRunAndDeleted relies on.
            ComponentInstaller installer(log, folders, UpdaterOs::runAndWait, release);
            installer.process(name.toStdString(), Std(source), Std(app));
            // refusal is copied whether or not install succeeded; a test reads it only where it
            // checks the outcome.
            installed = installer.install(error);
            refusal = QString::fromStdString(error);
        }

        // The log's messages without their time stamps.
        QStringList logLines() const
        {
            QStringList lines;
            const QString text = QString::fromUtf8(Read(dir.filePath(QStringLiteral("log.txt"))));
            // Static, so the pattern is compiled once; it matches a prefix such as "01/02/2024
            // 10:11:12 : [000] ", and a line without that prefix is kept with "BAD: " in front so
            // that a comparison fails instead of losing the line.
            static const QRegularExpression stamp(
                QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d : \\[000\\] "));
            // SkipEmptyParts drops the empty piece after the final newline, so a log of two
            // messages gives exactly two entries.
            for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const auto match = stamp.match(line);
                lines << (match.hasMatch() ? line.mid(match.capturedLength())
                                           : QStringLiteral("BAD: ") + line);
            }
            return lines;
        }

        // Files in app/, hidden ones included, so that a left-over temporary file shows.
        QStringList appEntries() const
        {
            // Sorting by name makes the result comparable with a literal list; NoDotAndDotDot
            // keeps "." and ".." out, so an empty folder yields an empty list.
            return QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        }
    };

    // missing is the character the SZDD header records for the name's last letter: "data.dll"
    // stored as "data.dl_" with 'l' is restored as "data.dll". The span only views data's bytes
    // for the call.
    static QByteArray Compressed(const QByteArray& data, char missing)
    {
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size()));
        const auto result = SzddCompressor::compress(bytes, missing);
        return QByteArray(reinterpret_cast<const char*>(result.data()), static_cast<int>(result.size()));
    }

    // gcab runs inside cabinput with relative names, so the cabinet stores "a.txt" and
    // "docs/b.txt" and extraction recreates the docs subfolder under the destination.
    static QString MakeCabinet(const Fixture& f, const QString& name)
    {
        const QString input = f.dir.filePath(QStringLiteral("cabinput"));
        QDir().mkpath(input + QStringLiteral("/docs"));
        Write(input + QStringLiteral("/a.txt"), "from cabinet");
        Write(input + QStringLiteral("/docs/b.txt"), MixedContent(50000, 2));
        RunTool(QStringLiteral("gcab"),
                {QStringLiteral("-c"), QStringLiteral("-z"), f.source + name, QStringLiteral("a.txt"),
                 QStringLiteral("docs/b.txt")},
                input);
        return f.source + name;
    }

private slots:
    void newFileInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("component");
        QTest::newRow("upper") << "readme.txt_NEW";
        QTest::newRow("lower") << "readme.txt_new";
        QTest::newRow("mixed") << "readme.txt_New";
    }

    // The file in src/ is always named in upper case while the requested name's case varies, so
    // the lookup must ignore case; the log shows the file's real name, and the copy drops the
    // suffix to become readme.txt.
    void newFileInAnyLetterCase()
    {
        QFETCH(QString, component);
        Fixture f;
        Write(f.source + QStringLiteral("readme.txt_NEW"), "new text");
        Write(f.app + QStringLiteral("readme.txt"), "old text");
        f.process(component);
        QCOMPARE(Read(f.app + QStringLiteral("readme.txt")), QByteArray("new text"));
        QCOMPARE(
            f.logLines(),
            QStringList{
                QStringLiteral("Upd copying file : %1readme.txt_NEW to %2readme.txt").arg(f.source, f.app)});
        // Only readme.txt is listed, so the copy left no temporary file in app/.
        QCOMPARE(f.appEntries(), QStringList{"readme.txt"});
    }

    // Only a final, first "_NEW" makes the copy rule; x_NEW_NEW is an ordinary file.
    void secondNewSuffixIsAnOrdinaryName()
    {
        Fixture f;
        Write(f.source + QStringLiteral("x_NEW_NEW"), "plain");
        // x_NEW is a decoy: if the installer stripped a suffix it could pick it up, yet app/ must
        // end up with nothing but x_NEW_NEW.
        Write(f.source + QStringLiteral("x_NEW"), "not this");
        f.process(QStringLiteral("x_NEW_NEW"));
        QCOMPARE(f.appEntries(), QStringList{"x_NEW_NEW"});
    }

    void missingComponentIsPassedOver_data()
    {
        QTest::addColumn<QString>("component");
        QTest::newRow("new") << "app_NEW";
        QTest::newRow("information file") << "more.inf";
        QTest::newRow("cabinet") << "EXTRA.CAB";
        QTest::newRow("program") << "SETUP.EXE";
        QTest::newRow("plain") << "app";
        QTest::newRow("empty name") << "";
    }

    // None of these components exists in src/, so each rule has nothing to work on; app/ must keep
    // its single file with its content unchanged, even for the empty name.
    void missingComponentIsPassedOver()
    {
        QFETCH(QString, component);
        Fixture f;
        Write(f.app + QStringLiteral("app"), "current program");
        f.process(component);
        QCOMPARE(f.appEntries(), QStringList{"app"});
        QCOMPARE(Read(f.app + QStringLiteral("app")), QByteArray("current program"));
    }

    // A plain component replaces the application's file; the program stays executable although
    // the download is not.
    void plainFileReplacesKeepingExecutableBit()
    {
        Fixture f;
        Write(f.source + QStringLiteral("app"), "#!/bin/sh\necho new\n");
        // The download is left without any execute bit, while the existing program has 0755, so
        // the mode that survives comes from the old destination.
        QFile::setPermissions(f.source + QStringLiteral("app"), QFile::ReadOwner | QFile::WriteOwner);
        Write(f.app + QStringLiteral("app"), "old");
        QVERIFY(UpdaterOs::setFileMode(Std(f.app + QStringLiteral("app")), 0755));
        f.process(QStringLiteral("app"));
        QCOMPARE(Read(f.app + QStringLiteral("app")), QByteArray("#!/bin/sh\necho new\n"));
        QCOMPARE(UpdaterOs::fileMode(Std(f.app + QStringLiteral("app"))).value_or(0), 0755u);
        QVERIFY(QFileInfo::exists(f.source + QStringLiteral("app"))); // copies stay in the temp folder
        // A plain uncompressed file goes the same expand path as a compressed one, so its log
        // lines are the lzexpand ones with the name unchanged.
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("Upd lzexpand app %1").arg(f.app),
                                            QStringLiteral("Upd lzexpand dest. filename app")}));
    }

    void compressedFileArrivesUnderItsRestoredName()
    {
        Fixture f;
        const QByteArray library = MixedContent(30000, 9);
        Write(f.source + QStringLiteral("data.dl_"), Compressed(library, 'l'));
        f.process(QStringLiteral("data.dl_"));
        QCOMPARE(Read(f.app + QStringLiteral("data.dll")), library);
        QCOMPARE(f.logLines().last(), QStringLiteral("Upd lzexpand dest. filename data.dll"));
        QCOMPARE(f.appEntries(), QStringList{"data.dll"});
    }

    // A header whose restored character is a separator, or makes "..", is refused before
    // anything is created: no folder named after the rest of the name is left behind.
    void unusableRestoredNameCreatesNothing_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<char>("missing");
        // Each row makes the restored name unusable: "app.ex_" with '/' or '\\' would restore a
        // separator, "._" with '.' would restore "..", and "_" with NUL has no usable letter.
        QTest::newRow("slash") << "app.ex_" << '/';
        QTest::newRow("backslash") << "app.ex_" << '\\';
        QTest::newRow("nul without underscore to drop") << "_" << '\0';
        QTest::newRow("dot dot") << "._" << '.';
    }

    void unusableRestoredNameCreatesNothing()
    {
        QFETCH(QString, component);
        QFETCH(char, missing);
        Fixture f;
        Write(f.source + component, Compressed("payload", missing));
        f.process(component);
        QCOMPARE(f.appEntries(), QStringList());
        // Four entries are src, app, tmp and log.txt: nothing was created beside them, not even a
        // folder made from part of the name.
        QVERIFY(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() == 4);
        const QStringList lines = f.logLines();
        // Three lines: the first one is not checked, then the failure and its reason naming the
        // component.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), QStringLiteral("Upd lzexpand failed"));
        QCOMPARE(
            lines.at(2),
            QStringLiteral("Upd reason : the SZDD header of %1 restores no usable file name").arg(component));
    }

    // The mended fault: a truncated compressed component leaves the old file whole.
    void truncatedCompressedFileLeavesOldFile()
    {
        Fixture f;
        const QByteArray compressed = Compressed(MixedContent(30000, 4), 'l');
        // Only the first third of the compressed bytes remains, so decompression runs out of input
        // partway; the old data.dll must be unchanged and no partial file left beside it.
        Write(f.source + QStringLiteral("data.dl_"), compressed.left(compressed.size() / 3));
        Write(f.app + QStringLiteral("data.dll"), "old library");
        f.process(QStringLiteral("data.dl_"));
        QCOMPARE(Read(f.app + QStringLiteral("data.dll")), QByteArray("old library"));
        QCOMPARE(f.appEntries(), QStringList{"data.dll"});
        QVERIFY(f.logLines().contains(QStringLiteral("Upd lzexpand failed")));
    }

    // Each file goes into its target: the application folder's file of the same name stays as it
    // is, and the macro expands.
    void informationFileDistributesItsFiles()
    {
        Fixture f;
        // The section and keys are in mixed case (Files, FILE1, file2, TARGET1, target2), lines
        // end in CRLF and one target has a trailing slash, so the parser must accept all of these.
        Write(f.source + QStringLiteral("more.inf"), "[Files]\r\nCount=2\r\nFILE1=one.txt\r\nTARGET1={APP}/"
                                                     "sub\r\nfile2=two.da_\r\ntarget2={app}/fonts/\r\n");
        Write(f.source + QStringLiteral("one.txt"), "one");
        // two.da_ is restored to two.dat by its header's 't' and must land in fonts/, not over the
        // application's own two.dat.
        Write(f.source + QStringLiteral("two.da_"), Compressed("two", 't'));
        Write(f.app + QStringLiteral("two.dat"), "application's own two.dat");
        f.process(QStringLiteral("more.inf"));
        QVERIFY2(f.installed, qPrintable(f.refusal));
        QCOMPARE(Read(f.app + QStringLiteral("sub/one.txt")), QByteArray("one"));
        QCOMPARE(Read(f.app + QStringLiteral("fonts/two.dat")), QByteArray("two"));
        QCOMPARE(Read(f.app + QStringLiteral("two.dat")), QByteArray("application's own two.dat"));
        QCOMPARE(f.appEntries(), (QStringList{"fonts", "sub", "two.dat"}));
        // Each entry is logged first as written, with its macro unexpanded, and then with the
        // expanded folder: "{APP}/sub" becomes "%1./sub/", with a slash appended when the target
        // lacks one.
        QCOMPARE(f.logLines(), (QStringList{
                                   QStringLiteral("Upd inf file: %1more.inf").arg(f.source),
                                   QStringLiteral("upd inf 1 : one.txt {APP}/sub"),
                                   QStringLiteral("Upd lzexpand one.txt %1./sub/").arg(f.app),
                                   QStringLiteral("Upd lzexpand dest. filename one.txt"),
                                   QStringLiteral("upd inf 2 : two.da_ {app}/fonts/"),
                                   QStringLiteral("Upd lzexpand two.da_ %1./fonts/").arg(f.app),
                                   QStringLiteral("Upd lzexpand dest. filename two.dat"),
                               }));
    }

    // A target outside the application folder, however it gets there, refuses the whole release:
    // the file listed before it is not installed either, and the refusal names the file.
    void targetOutsideRefusesTheRelease_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("link"); // a link app/<link> to the test's folder; empty: none
        // '@' stands for the test's temporary folder and is replaced before the file is written;
        // the staging row aims inside app/ yet is still refused, with a reason of its own.
        QTest::newRow("temporary folder macro") << "{TMP}/fonts"
                                                << "";
        QTest::newRow("absolute") << "@/elsewhere"
                                  << "";
        QTest::newRow("parent") << "{APP}/../outside"
                                << "";
        QTest::newRow("parent after a new folder") << "{APP}/new/../../outside"
                                                   << "";
        QTest::newRow("link out of the folder") << "{APP}/out"
                                                << "out";
        QTest::newRow("staging folder") << "{APP}/.vorlix-update/new"
                                        << "";
    }

    void targetOutsideRefusesTheRelease()
    {
        QFETCH(QString, target);
        QFETCH(QString, link);
        Fixture f;
        // The link app/out points at the test's temporary folder, so "{APP}/out" looks inside the
        // application folder but resolves outside it.
        if (!link.isEmpty())
            QVERIFY(QFile::link(f.dir.path(), f.app + link));
        target.replace(QLatin1Char('@'), f.dir.path());
        Write(f.source + QStringLiteral("more.inf"),
              ("[FILES]\nCOUNT=2\nFILE1=inside.txt\nTARGET1={APP}\nFILE2=bad.txt\nTARGET2=" + target + "\n")
                  .toUtf8());
        Write(f.source + QStringLiteral("inside.txt"), "new");
        Write(f.source + QStringLiteral("bad.txt"), "escaped");
        Write(f.app + QStringLiteral("inside.txt"), "old");
        // Taken after the setup writes, so the later comparison shows that refusing the release
        // changed nothing in app/, inside.txt included.
        const QStringList before = f.appEntries();
        f.process(QStringLiteral("more.inf"));
        QVERIFY(!f.installed);
        QVERIFY2(f.refusal.startsWith(QStringLiteral("bad.txt: ")), qPrintable(f.refusal));
        QVERIFY2(f.refusal.contains(QStringLiteral("outside the program folder")) ||
                     f.refusal.contains(QStringLiteral("staging folder")),
                 qPrintable(f.refusal));
        QCOMPARE(Read(f.app + QStringLiteral("inside.txt")), QByteArray("old"));
        QCOMPARE(f.appEntries(), before);
        // Only log.txt lies directly in the test's folder, hidden files included, so nothing
        // escaped through the absolute path or the link.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
        // The refusal happens before any folder is made, so even the expanded {TMP}/fonts does not
        // exist.
        QVERIFY(!QFileInfo::exists(f.temp + QStringLiteral("/fonts")));
    }

    void informationFileNamingItselfEnds()
    {
        Fixture f;
        Write(f.source + QStringLiteral("loop.inf"), "[FILES]\nCOUNT=1\nFILE1=loop.inf\nTARGET1={APP}\n");
        f.process(QStringLiteral("loop.inf"));
        // The self-reference ends with four log lines instead of processing loop.inf again and
        // again.
        QCOMPARE(f.logLines().size(), 4);
    }

    // COUNT is bounded as the engine bounds its own file list: a count beyond it fails the
    // information file at once instead of looping for hours (and logging every turn).
    void informationFileCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<bool>("accepted");
        // A leading '$' reads the number as hexadecimal, so "$1" is a count of one.
        QTest::newRow("hex") << QByteArray("$1") << true;
        QTest::newRow("at the limit") << QByteArray("10000") << true;
        QTest::newRow("one beyond the limit") << QByteArray("10001") << false;
        QTest::newRow("largest int") << QByteArray("2147483647") << false;
        // The row's count does not fit in 64 bits, so it must be refused rather than wrap around
        // to a small number.
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999") << false;
        QTest::newRow("negative") << QByteArray("-1") << false;
        QTest::newRow("no number") << QByteArray("many") << false;
    }

    void informationFileCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(bool, accepted);
        Fixture f;
        Write(f.source + QStringLiteral("more.inf"),
              "[FILES]\nCOUNT=" + count + "\nFILE1=one.txt\nTARGET1={APP}\n");
        Write(f.source + QStringLiteral("one.txt"), "one");
        f.process(QStringLiteral("more.inf"));
        if (accepted) {
            QCOMPARE(Read(f.app + QStringLiteral("one.txt")), QByteArray("one"));
            return;
        }
        QVERIFY(f.appEntries().isEmpty());
        const QStringList lines = f.logLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), QStringLiteral("Upd inf file failed"));
        // The reason quotes COUNT exactly as written in the file, before its text explains why it
        // was refused.
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("Upd reason : COUNT ") + QString::fromLatin1(count) +
                                        QStringLiteral(" is not ")),
                 qPrintable(lines.at(2)));
    }

    // A destination the updater cannot write (here something of that name is in the way; without
    // rights it goes the same way) is logged and nothing in the application's folder changes.
    void unwritableDestinationIsLogged_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<bool>("inTheWayIsFolder");
        QTest::addColumn<QString>("logLine"); // %1 the source folder, %2 the application's
        // The rows differ in what blocks the write: a folder where the copied file should go, a
        // folder where the expanded file should go, or the file "blocker" where the information
        // file's target folder should be.
        QTest::newRow("new file over a folder")
            << "readme.txt_NEW"
            << "readme.txt" << true << "Upd copy error %1readme.txt_NEW to %2readme.txt";
        QTest::newRow("plain file over a folder") << "data.dll"
                                                  << "data.dll" << true << "Upd lzexpand failed";
        QTest::newRow("target folder that is a file") << "t.inf"
                                                      << "blocker" << false << "Upd lzexpand failed";
    }

    void unwritableDestinationIsLogged()
    {
        QFETCH(QString, component);
        QFETCH(QString, inTheWay);
        QFETCH(bool, inTheWayIsFolder);
        QFETCH(QString, logLine);
        Fixture f;
        const QString blocked = f.app + inTheWay;
        if (inTheWayIsFolder)
            QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
        else
            Write(blocked, "a file where a folder should be");
        // Every row's sources are written, but each row processes only its own component, and the
        // others stay unused in src/.
        Write(f.source + QStringLiteral("t.inf"), "[FILES]\nCOUNT=1\nFILE1=one.txt\nTARGET1={APP}/blocker\n");
        Write(f.source + QStringLiteral("one.txt"), "one");
        Write(f.source + QStringLiteral("readme.txt_NEW"), "new text");
        Write(f.source + QStringLiteral("data.dll"), "new library");
        f.process(component);
        // Only templates with a placeholder get arg, since QString::arg on a string without one
        // prints a warning and leaves the text unchanged.
        const QString expected = logLine.contains(QLatin1Char('%')) ? logLine.arg(f.source, f.app) : logLine;
        QVERIFY2(f.logLines().contains(expected), qPrintable(f.logLines().join(QLatin1Char('\n'))));
        // The blocking entry is the only thing in app/ and keeps its kind; for a folder, its
        // contents survive as well.
        QCOMPARE(f.appEntries(), QStringList{inTheWay});
        QCOMPARE(QFileInfo(blocked).isDir(), inTheWayIsFolder);
        if (inTheWayIsFolder)
            QVERIFY(QFileInfo::exists(blocked + QStringLiteral("/inside")));
    }

    // A full disk, here a file size limit, fails the replacement with the system's reason in the
    // log; the old file stays whole and no temporary file is left beside it.
    void fullDiskLeavesOldFile_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("failure"); // %1 the source folder, %2 the application's
        QTest::newRow("new file") << "big.bin_NEW"
                                  << "Upd copy error %1big.bin_NEW to %2big.bin";
        QTest::newRow("plain file") << "big.bin"
                                    << "Upd lzexpand failed";
        QTest::newRow("compressed file") << "big.bi_"
                                         << "Upd lzexpand failed";
        QTest::newRow("cabinet") << "BIG.CAB"
                                 << "Upd cabextract failed";
    }

    void fullDiskLeavesOldFile()
    {
        QFETCH(QString, component);
        QFETCH(QString, failure);
        Fixture f;
        // 300000 bytes is three times the 100000-byte limit set below, so each of the four rules
        // hits the limit while writing.
        const QByteArray content = MixedContent(300000, 3);
        Write(f.source + QStringLiteral("big.bin_NEW"), content);
        Write(f.source + QStringLiteral("big.bin"), content);
        Write(f.source + QStringLiteral("big.bi_"), Compressed(content, 'n'));
        // gcab runs inside src/, so the cabinet holds big.bin under its bare name.
        QVERIFY(RunTool(QStringLiteral("gcab"),
                        {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("BIG.CAB"),
                         QStringLiteral("big.bin")},
                        f.source));
        Write(f.app + QStringLiteral("big.bin"), "old");

        QVERIFY(reportFromChild([&] {
            // The limit object lives only for this lambda's body, so only the installer's writes
            // are restricted.
            const FileSizeLimit limit(100000);
            f.process(component);
            return QByteArray();
        }));

        QCOMPARE(Read(f.app + QStringLiteral("big.bin")), QByteArray("old"));
        QCOMPARE(f.appEntries(), QStringList{"big.bin"});
        const QStringList lines = f.logLines();
        QVERIFY2(lines.contains(failure.contains(QLatin1Char('%')) ? failure.arg(f.source, f.app) : failure),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // The last line gives the system's reason for EFBIG, in the local encoding that strerror
        // uses.
        QVERIFY2(lines.last().startsWith(QStringLiteral("Upd reason : ")) &&
                     lines.last().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(lines.last()));
    }

    void cabinetIsExtractedAndDeleted()
    {
        Fixture f;
        const QString cabinet = MakeCabinet(f, QStringLiteral("EXTRA.CAB"));
        Write(f.app + QStringLiteral("a.txt"), "old");
        f.process(QStringLiteral("EXTRA.CAB"));
        QCOMPARE(Read(f.app + QStringLiteral("a.txt")), QByteArray("from cabinet"));
        // b.txt came from docs/ in the cabinet, so extraction must recreate that subfolder under
        // app/.
        QCOMPARE(Read(f.app + QStringLiteral("docs/b.txt")), MixedContent(50000, 2));
        QVERIFY(!QFileInfo::exists(cabinet));
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("Upd cab extract EXTRA.CAB %1").arg(f.app)});
    }

    void corruptCabinetLeavesOldFilesAndStays()
    {
        Fixture f;
        const QString cabinet = MakeCabinet(f, QStringLiteral("EXTRA.CAB"));
        QByteArray content = Read(cabinet);
        // Cutting the last 500 bytes damages the cabinet, so extraction fails, a.txt keeps its old
        // text and the cabinet stays in src/.
        Write(cabinet, content.left(content.size() - 500));
        Write(f.app + QStringLiteral("a.txt"), "old");
        f.process(QStringLiteral("EXTRA.CAB"));
        QCOMPARE(Read(f.app + QStringLiteral("a.txt")), QByteArray("old"));
        QCOMPARE(f.appEntries(), QStringList{"a.txt"});
        QVERIFY(QFileInfo::exists(cabinet));
        // Only the second log line is checked; the first is not.
        QCOMPARE(f.logLines().at(1), QStringLiteral("Upd cabextract failed"));
    }

    // The ".EXE" rule runs the program, waits for it and deletes it.
    void programIsRunAndDeleted()
    {
        Fixture f;
        const QString marker = f.dir.filePath(QStringLiteral("ran"));
        Write(f.source + QStringLiteral("SETUP.EXE"),
              QStringLiteral("#!/bin/sh\nsleep 0.2\necho done > '%1'\n").arg(marker).toUtf8());
        f.process(QStringLiteral("SETUP.EXE"));
        QCOMPARE(Read(marker), QByteArray("done\n"));
        QVERIFY(!QFileInfo::exists(f.source + QStringLiteral("SETUP.EXE")));
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("Upd execute SETUP.EXE %1").arg(f.app)});
    }

    void programThatCannotRunStays()
    {
        Fixture f;
        // The content starts with "MZ" and is no script this system can run, so starting it fails,
        // the file stays in src/ and the failure is logged.
        Write(f.source + QStringLiteral("WIN.EXE"), "MZ not for this system");
        f.process(QStringLiteral("WIN.EXE"));
        QVERIFY(QFileInfo::exists(f.source + QStringLiteral("WIN.EXE")));
        QVERIFY(f.logLines().contains(QStringLiteral("Upd execute failed")));
    }

    void patchIsSkipped()
    {
        Fixture f;
        Write(f.source + QStringLiteral("fix.PAT"), "patch");
        f.process(QStringLiteral("fix.PAT"));
        QVERIFY(f.appEntries().isEmpty());
        // The patch rule writes nothing to app/ and logs one line giving why it was skipped.
        QCOMPARE(f.logLines(), QStringList{"Upd patch fix.PAT skipped : patch components are not supported"});
    }

    // The handoff's own example replaces app.exe: only the upper-case extensions run or unpack.
    void lowerCaseExtensionsAreOrdinaryFiles()
    {
        Fixture f;
        Write(f.source + QStringLiteral("app.exe"), "new app");
        f.process(QStringLiteral("app.exe"));
        QCOMPARE(Read(f.app + QStringLiteral("app.exe")), QByteArray("new app"));
        // Lower-case ".exe" takes the plain-file path: the file is copied into app/ and the first
        // log line is the lzexpand one.
        QCOMPARE(f.logLines().value(0), QStringLiteral("Upd lzexpand app.exe %1").arg(f.app));
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestComponentInstaller)
#include "TestComponentInstaller.moc"
