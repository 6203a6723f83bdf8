// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/CarnivalDirectory.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "mock/FileSizeLimit.h"
#include "mock/LocalHttpServer.h"
#include "mock/VersionedFile.h"
#include "update/UpdateEngine.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

// Declared as metatypes so these types can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(UpdateVerdict)
Q_DECLARE_METATYPE(ConnectionErrors)
Q_DECLARE_METATYPE(LocalHttpServer::Reply)

namespace {
using Reply = LocalHttpServer::Reply;

// An unreadable or missing file yields "<missing>", so it compares unequal to any expected
// content, including an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// On failure, QVERIFY records the failure and returns from this helper only; the calling test
// keeps running.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The file is opened read-write because setFileTime works only on an open file.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Repeats a to z, so a truncated or shifted body never equals the full one; for example, size 28
// gives "abcdefghijklmnopqrstuvwxyzab".
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

/// One engine with its own folders under a temporary folder, and a local server.
struct Rig
{
    // Holds tmp, docs, app and dest; the whole tree is removed when the rig is destroyed.
    QTemporaryDir root;
    FakeDesktop desktop;
    FakeNetwork network;
    FakeFolders folders;
    LocalHttpServer server;
    // Built in the constructor once the fake folders point into root. As the last member it is
    // destroyed first, before the desktop, network and folders it is given.
    std::unique_ptr<UpdateEngine> engine;

    struct Progress
    {
        QString file;
        qint64 pos;
        qint64 size;
    };
    QList<Progress> progress;
    // Stays -1 unless a job body records the message count from the worker thread.
    qsizetype messagesWhileWorking = -1;

    Rig()
    {
        for (const char* folder : {"tmp", "docs", "app", "dest"})
            QDir(root.path()).mkdir(folder);
        folders.tempFolder = path("tmp");
        folders.documentsFolder = path("docs");
        folders.currentFolder = path("app");
        engine = std::make_unique<UpdateEngine>(desktop, network, folders);
        // Every fileProgressed signal appends its file name, received bytes and announced size to
        // this rig's list.
        QObject::connect(engine.get(), &UpdateEngine::fileProgressed, [this](const TransferProgress& step) {
            progress.append({step.fileName, step.received, step.size});
        });
    }

    QString path(const QString& name) const { return root.filePath(name); }
    // Ends in a slash, so tests can append a file name to get the path a download writes.
    QString dest() const { return root.filePath("dest") + '/'; }
    bool open()
    {
        // The path /21214/updates/x.inf is where tests that call open() place their control file
        // reply.
        engine->setUrl(server.url("/21214/updates/x.inf"));
        return engine->openInternetConnection() == ConnectionOpen::Connected;
    }
    // WUPD files in the temporary folder are the engine's transfer files; most tests expect none
    // after either success or failure.
    QStringList leftovers() const { return QDir(folders.tempFolder).entryList({"WUPD*"}, QDir::Files); }
    // Reads the log written under its default name, WUPDATE.LOG, in the documents folder.
    QByteArray log() const { return readAll(path("docs/WUPDATE.LOG")); }
};
} // namespace

class TestUpdateEngine final : public QObject
{
    Q_OBJECT

private slots:
    // --- The verdict from a local control file ---

    void evaluate_data()
    {
        // These lines are appended to an [Update] section that already holds descr=Faster.
        QTest::addColumn<QString>("update");
        QTest::addColumn<UpdateVerdict>("verdict");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("localText");
        const QString v28 = "localversion={APP}/v28.exe\n";
        const QString abc = "localversion={APP}/abc.txt\n";
        QTest::newRow("unconditional") << "unconditional=1\n"
                                       << UpdateVerdict::Unconditional << ""
                                       << "";
        // Any value of unconditional, even "no", makes the verdict unconditional.
        QTest::newRow("any unconditional text") << "unconditional=no\n"
                                                << UpdateVerdict::Unconditional << ""
                                                << "";
        QTest::newRow("newer version")
            << v28 + "newversion=3.2.0.29" << UpdateVerdict::NewerByVersion << "3.2.0.29"
            << "3.2.0.28";
        QTest::newRow("equal version") << v28 + "newversion=3.2.0.28" << UpdateVerdict::NoUpdate << "3.2.0.28"
                                       << "3.2.0.28";
        QTest::newRow("3.2 is 3.2.0.0") << v28 + "newversion=3.2" << UpdateVerdict::NoUpdate << "3.2.0.0"
                                        << "3.2.0.28";
        // A five-part version gives no update and keeps its text as written; with no local text,
        // the local version is not compared.
        QTest::newRow("five parts") << v28 + "newversion=1.2.3.4.5" << UpdateVerdict::NoUpdate << "1.2.3.4.5"
                                    << "";
        QTest::newRow("no localversion") << "newversion=9.9" << UpdateVerdict::NoUpdate << "9.9"
                                         << "";
        // 293 is the checksum the engine derives for abc.txt, so an equal value means no update.
        QTest::newRow("checksum equal") << abc + "newchecksum=293" << UpdateVerdict::NoUpdate << ""
                                        << "";
        // The $ prefix marks hexadecimal (newsize=$10 is read as 16 further down), so $200 is 512
        // and differs from 293.
        QTest::newRow("checksum differs") << abc + "newchecksum=$200" << UpdateVerdict::NewerByChecksum << ""
                                          << "";
        // 1000 differs from the three bytes of abc.txt.
        QTest::newRow("size differs") << abc + "newsize=1000" << UpdateVerdict::NewerBySize << ""
                                      << "";
        // A size that cannot be compared, because the local file is missing, gives no update.
        QTest::newRow("size, file missing")
            << "localversion={APP}/none\nnewsize=1000" << UpdateVerdict::NoUpdate << ""
            << "";
        // Dates are day first: 31/12/2009 is before the file's 1 January 2010, 08:00, and one
        // minute later is newer, while the same minute gives no update.
        QTest::newRow("date older than file") << abc + "date=31/12/2009" << UpdateVerdict::NoUpdate << ""
                                              << "";
        QTest::newRow("date newer than file")
            << abc + "date=1/1/2010\ntime=08:01" << UpdateVerdict::NewerByDate << ""
            << "";
        QTest::newRow("date equal to file")
            << abc + "date=1/1/2010\ntime=08:00" << UpdateVerdict::NoUpdate << ""
            << "";
        // A date that does not parse in this day/month/year form gives no update, not an error.
        QTest::newRow("unreadable date") << abc + "date=2010-01-02" << UpdateVerdict::NoUpdate << ""
                                         << "";
        // unconditional wins over an older date, even when it comes after the date.
        QTest::newRow("date, then unconditional")
            << abc + "date=1/1/2000\nunconditional=1" << UpdateVerdict::Unconditional << ""
            << "";
        QTest::newRow("nothing") << "descr=x" << UpdateVerdict::NoUpdate << ""
                                 << "";
    }

    void evaluate()
    {
        QFETCH(QString, update);
        QFETCH(UpdateVerdict, verdict);
        QFETCH(QString, newText);
        QFETCH(QString, localText);
        Rig rig;
        QVERIFY(WriteVersionedFile(rig.path("app/v28.exe"), {3, 2, 0, 28}));
        writeFile(rig.path("app/abc.txt"), "abc");
        setModified(rig.path("app/abc.txt"), QDateTime(QDate(2010, 1, 1), QTime(8, 0)));
        // The section is written [Update] here and [update] elsewhere, so both spellings are read.
        writeFile(rig.path("tmp/x.inf"), ("[Update]\ndescr=Faster\n" + update).toUtf8());
        rig.engine->setControlFilePath(rig.path("tmp/x.inf"));

        QCOMPARE(rig.engine->evaluateUpdate(), verdict);
        // The version texts are checked only for rows about versions; rows with empty expected
        // texts skip them.
        if (verdict == UpdateVerdict::NewerByVersion || newText.contains('.')) {
            QCOMPARE(rig.engine->newVersionText(), newText);
            if (!localText.isEmpty())
                QCOMPARE(rig.engine->localVersionText(), localText);
        }
        QCOMPARE(rig.engine->updateDescription(), QStringLiteral("Faster"));
    }

    void releaseAndInstalledDates()
    {
        Rig rig;
        writeFile(rig.path("app/abc.txt"), "abc");
        setModified(rig.path("app/abc.txt"), QDateTime(QDate(2010, 1, 1), QTime(8, 0)));
        // 02/01/2010 09:30 is 2 January, as the release date below shows, and that is later than
        // the file's 1 January 08:00.
        writeFile(rig.path("tmp/x.inf"), "[update]\nlocalversion={APP}/abc.txt\ndate=02/01/2010\ntime=09:30");
        rig.engine->setControlFilePath(rig.path("tmp/x.inf"));
        QCOMPARE(rig.engine->evaluateUpdate(), UpdateVerdict::NewerByDate);
        QCOMPARE(rig.engine->releaseDate(), QDateTime(QDate(2010, 1, 2), QTime(9, 30)));
        QCOMPARE(rig.engine->installedDate(), QDateTime(QDate(2010, 1, 1), QTime(8, 0)));
    }

    // --- The file list ---

    void fileListReadsEverySectionWithDefaults()
    {
        Rig rig;
        // Only [file1] exists although count=2, and it sets every field, so each one can be
        // checked as read.
        writeFile(rig.path("tmp/x.inf"),
                  "[files]\ncount=2\n"
                  "[file1]\nurl=http://h/{TMP}/a.zip\nlocalversion={APP}/a.exe\n"
                  "newversion=1.2\nnewsize=$10\nnewchecksum=7\ndate=1/2/2010\ntime=10:00\n"
                  "descr=\"Main program\"\ntargetdir={APP}\nfilesize=1000\nmandatory=1\n"
                  "preselect=0\nhidden=1\n");
        rig.engine->setControlFilePath(rig.path("tmp/x.inf"));
        QCOMPARE(rig.engine->loadFileList(), 2);
        const UpdateFileEntry& first = rig.engine->fileList().items[0];
        // The expansion of {TMP} leaves "/./" between the folder and the rest, and the text is
        // compared without being normalised.
        QCOMPARE(first.URL, "http://h/" + rig.path("tmp") + "/./a.zip");
        QCOMPARE(first.LocalVersion, rig.path("app") + "/./a.exe");
        QCOMPARE(first.NewVersion, QStringLiteral("1.2"));
        // $10 is read as hexadecimal, which is 16.
        QCOMPARE(first.NewSize, 16);
        QCOMPARE(first.NewCheckSum, 7);
        QCOMPARE(first.NewDate, QStringLiteral("1/2/2010"));
        QCOMPARE(first.NewTime, QStringLiteral("10:00"));
        // The quotation marks around descr are removed.
        QCOMPARE(first.Description, QStringLiteral("Main program"));
        // A bare {APP} target becomes the application folder followed by "/./".
        QCOMPARE(first.TargetDir, rig.path("app") + "/./");
        QCOMPARE(first.FileSize, 1000);
        QVERIFY(first.Mandatory && !first.Preselect && first.Hidden);

        // A count beyond the sections gives entries with every default, which the filter keeps.
        const UpdateFileEntry& second = rig.engine->fileList().items[1];
        QVERIFY(second.URL.isEmpty() && second.TargetDir.isEmpty());
        // -1 marks a checksum that was not given.
        QCOMPARE(second.NewCheckSum, -1);
        QVERIFY(second.Preselect && !second.Mandatory && !second.Hidden);
        rig.engine->filterFileList();
        QCOMPARE(rig.engine->fileList().count(), 2);
    }

    void fileListCountCorners_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("read");
        // A missing, negative or non-numeric count all read as zero entries.
        QTest::newRow("none") << "" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("not a number") << "two" << 0;
        // $7FFFFFFF is the largest 32-bit signed value, and the count is capped at 10000 entries.
        QTest::newRow("absurdly large is capped") << "$7FFFFFFF" << 10000;
    }

    void fileListCountCorners()
    {
        QFETCH(QString, count);
        QFETCH(int, read);
        Rig rig;
        writeFile(rig.path("tmp/x.inf"), ("[files]\ncount=" + count).toUtf8());
        rig.engine->setControlFilePath(rig.path("tmp/x.inf"));
        QCOMPARE(rig.engine->loadFileList(), read);
        QCOMPARE(rig.engine->fileList().count(), read);
    }

    void filterDropsWhatNeedsNoUpdate()
    {
        Rig rig;
        writeFile(rig.path("app/abc.txt"), "abc");
        setModified(rig.path("app/abc.txt"), QDateTime(QDate(2010, 1, 1), QTime(8, 0)));
        QVERIFY(WriteVersionedFile(rig.path("app/v28.exe"), {3, 2, 0, 28}));
        writeFile(rig.path("tmp/x.inf"),
                  "[files]\ncount=8\n"
                  "[file1]\ndescr=same sum\nlocalversion={APP}/abc.txt\nnewchecksum=293\n"
                  "[file2]\ndescr=other sum\nlocalversion={APP}/abc.txt\nnewchecksum=1\n"
                  "[file3]\ndescr=older date\nlocalversion={APP}/abc.txt\ndate=31/12/2009\n"
                  "[file4]\ndescr=newer date\nlocalversion={APP}/abc.txt\ndate=2/1/2010\n"
                  "[file5]\ndescr=date, file missing\nlocalversion={APP}/no\ndate=1/1/2000\n"
                  "[file6]\ndescr=same version\nlocalversion={APP}/v28.exe\nnewversion=3.2.0.28\n"
                  "[file7]\ndescr=no localversion\nnewversion=1.0\n"
                  "[file8]\ndescr=newer version\nlocalversion={APP}/v28.exe\nnewversion=3.3\n");
        rig.engine->setControlFilePath(rig.path("tmp/x.inf"));
        rig.engine->loadFileList();
        rig.engine->filterFileList();
        QStringList kept;
        for (const UpdateFileEntry& file : rig.engine->fileList().items)
            kept << file.Description;
        // The order is kept. Only "same sum", "older date" and "same version" are dropped. An
        // entry with a missing local file or no localversion stays, unlike the single verdict,
        // where such cases give no update.
        QCOMPARE(kept, QStringList({"other sum", "newer date", "date, file missing", "no localversion",
                                    "newer version"}));
        QCOMPARE(rig.engine->fileList().items.last().NewVersion, QStringLiteral("3.3")); // left as written
    }

    void fileListSums()
    {
        UpdateFileList list;
        for (int size : {100, 20, 3}) {
            UpdateFileEntry file;
            file.FileSize = size;
            list.items.append(file);
        }
        // The total is 100 + 20 + 3 = 123.
        QCOMPARE(list.totalFileSize(), 123);
        QCOMPARE(list.completedFileSize(), 0);
        // DownloadIndex 2 counts the entries before index 2 as done: 100 + 20 = 120, and the entry
        // at index 2 is not included.
        list.DownloadIndex = 2;
        QCOMPARE(list.completedFileSize(), 120);
    }

    // --- Fetching the control file and the start-up check ---

    void fetchControlFileReadsApplication_data()
    {
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<bool>("appUpdate");
        QTest::addColumn<QString>("appParams");
        QTest::addColumn<bool>("silent");
        QTest::newRow("full") << QByteArray(
                                     "appupdate=1\nappname=vorlix-pro\nappparam=-auto\nsilentrestart=1")
                              << true << "-auto" << true;
        // Without an appname, appupdate is off, and appParams falls back to a single space.
        QTest::newRow("no appname turns appupdate off") << QByteArray("appupdate=1") << false << " " << false;
        // Only the value 1 turns appupdate on.
        QTest::newRow("appupdate only at 1") << QByteArray("appupdate=2\nappname=x") << false << " " << false;
    }

    void fetchControlFileReadsApplication()
    {
        QFETCH(QByteArray, application);
        QFETCH(bool, appUpdate);
        QFETCH(QString, appParams);
        QFETCH(bool, silent);
        Rig rig;
        rig.server.setReply("/21214/updates/x.inf",
                            Reply{.body = "[Application]\nappcomps={TMP}/vorlix-pro\n" + application});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->fetchControlFile());
        // The fetched control file is stored in the temporary folder under the last segment of the
        // address, x.inf.
        QCOMPARE(rig.engine->controlFilePath(), rig.path("tmp") + "/x.inf");
        QCOMPARE(rig.engine->isAppUpdate(), appUpdate);
        QCOMPARE(rig.engine->appParams(), appParams);
        QCOMPARE(rig.engine->isSilentRestart(), silent);
        QCOMPARE(rig.engine->appComponents(), rig.path("tmp") + "/./vorlix-pro");
        // Closing the connection also deletes the local copy of the control file.
        rig.engine->closeInternetConnection();
        QVERIFY(!QFile::exists(rig.engine->controlFilePath()));
        QVERIFY(!rig.engine->isConnected());
    }

    void isUpdatePending_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("pending");
        const QByteArray local = "[update]\nlocalversion={APP}/vorlix-pro\n";
        QTest::newRow("unconditional") << 200 << QByteArray("[update]\nunconditional=1") << true;
        QTest::newRow("newer version") << 200 << local + "newversion=3.2.0.29" << true;
        QTest::newRow("equal version") << 200 << local + "newversion=3.2.0.28" << false;
        QTest::newRow("3.2 against 3.2.0.28") << 200 << local + "newversion=3.2" << false;
        // A 404 or 500 reply gives false and shows no message box.
        QTest::newRow("control file missing") << 404 << QByteArray("[update]\nunconditional=1") << false;
        QTest::newRow("server error") << 500 << QByteArray("[update]\nunconditional=1") << false;
        QTest::newRow("empty control file") << 200 << QByteArray() << false;
    }

    void isUpdatePending()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, control);
        QFETCH(bool, pending);
        Rig rig;
        QVERIFY(WriteVersionedFile(rig.path("app/vorlix-pro"), {3, 2, 0, 28}));
        rig.server.setReply("/21214/updates/x.inf", Reply{.status = status, .body = control});
        rig.engine->setUrl(rig.server.url("/21214/updates/x.inf"));
        // isUpdatePending opens the connection, fetches, evaluates and closes again by itself, as
        // the not-connected check below shows.
        QCOMPARE(rig.engine->isUpdatePending(), pending);
        QVERIFY(rig.desktop.messages.isEmpty());
        QVERIFY(!rig.engine->isConnected());
        // The local copy goes with the connection; only an empty one stays, put in place by the failed fetch.
        QCOMPARE(QFile::exists(rig.path("tmp/x.inf")), status == 200 && control.isEmpty());
        QVERIFY(rig.leftovers().isEmpty());
    }

    void checksAgainstTheLocalDirectory()
    {
        Rig rig;
        QVERIFY(WriteVersionedFile(rig.path("app/vorlix-pro"), {3, 2, 0, 28}));
        QDir(rig.root.path()).mkdir("updates");
        // The directory serves this folder. The engine's address is the directory's base plus
        // /21214/updates/ and a file name, and gone.inf has no file behind it.
        writeFile(rig.path("updates/newer.inf"),
                  "[update]\nlocalversion={APP}/vorlix-pro\nnewversion=3.2.0.29");
        writeFile(rig.path("updates/same.inf"),
                  "[update]\nlocalversion={APP}/vorlix-pro\nnewversion=3.2.0.28");
        CarnivalDirectory directory;
        directory.setUpdatesFolder(rig.path("updates"));
        const QString base = directory.start();
        // start returns an empty base when the directory fails to start, and errorString tells
        // why.
        QVERIFY2(!base.isEmpty(), qPrintable(directory.errorString()));
        for (const auto& [name, pending] :
             {std::pair{"newer.inf", true}, {"same.inf", false}, {"gone.inf", false}}) {
            rig.engine->setUrl(base + "/21214/updates/" + name);
            QCOMPARE(rig.engine->isUpdatePending(), pending);
        }
        QVERIFY(rig.desktop.messages.isEmpty());
    }

    // With no address set, the engine neither asks the network fake nor sends a request.
    void emptyUrlOffersNothingAndAsksNobody()
    {
        Rig rig;
        QVERIFY(!rig.engine->isUpdatePending());
        QVERIFY(rig.network.asked.isEmpty());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void connectionState()
    {
        Rig rig;
        rig.network.online = false;
        rig.server.setReply("/x.inf", Reply{.body = "[update]\nunconditional=1"});
        // Offline: no request and no message.
        rig.engine->setUrl(QStringLiteral("http://localhost:%1/x.inf").arg(rig.server.port()));
        QVERIFY(!rig.engine->isUpdatePending());
        QCOMPARE(rig.engine->openInternetConnection(), ConnectionOpen::NoConnection);
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(rig.desktop.messages.isEmpty());
        // An address on 127.0.0.1 counts as connected without asking.
        rig.network.asked.clear();
        rig.engine->setUrl(rig.server.url("/x.inf"));
        QVERIFY(rig.engine->isUpdatePending());
        QVERIFY(rig.network.asked.isEmpty());
    }

    void unreachableServerShowsTheErrorOnlyWhenNotSilent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<ConnectionErrors>("mode");
        QTest::addColumn<int>("boxes");
        // PromptOnce shows one box for an unreachable server, and Silent shows none.
        QTest::newRow("refused, at start-up") << "refused" << ConnectionErrors::PromptOnce << 1;
        QTest::newRow("refused, in the wizard") << "refused" << ConnectionErrors::Silent << 0;
        // The .invalid top-level domain is reserved and never resolves.
        QTest::newRow("unknown host, at start-up")
            << "http://no-such-host.invalid/x.inf" << ConnectionErrors::PromptOnce << 1;
        QTest::newRow("unknown host, in the wizard")
            << "http://no-such-host.invalid/x.inf" << ConnectionErrors::Silent << 0;
    }

    void unreachableServerShowsTheErrorOnlyWhenNotSilent()
    {
        QFETCH(QString, address);
        QFETCH(ConnectionErrors, mode);
        QFETCH(int, boxes);
        Rig rig;
        if (address == "refused")
            address = "http://127.0.0.1:1/x.inf"; // nobody listens on port 1
        rig.engine->setUrl(address);
        rig.engine->setConnectionErrors(mode);
        QVERIFY(!rig.engine->isUpdatePending());
        // Exactly one box is shown, even though the engine fetches and fails in a single call.
        QCOMPARE(rig.desktop.messages.size(), boxes);
        if (boxes)
            QVERIFY2(!rig.desktop.messages.first().isEmpty(), "the error text is shown");
        QVERIFY(rig.leftovers().isEmpty());
    }

    // --- DownloadToFolder ---

    void download_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("replaced");
        const QByteArray body = pattern(10000);
        QTest::newRow("200") << Reply{.body = body} << true << true;
        // A reply without Content-Length still succeeds when the connection delivers the whole
        // body.
        QTest::newRow("200 without a length") << Reply{.body = body, .sendLength = false} << true << true;
        QTest::newRow("404 keeps the old file") << Reply{.status = 404, .body = "gone"} << false << false;
        QTest::newRow("500 keeps the old file") << Reply{.status = 500, .body = "oops"} << false << false;
        // Announcing 10000 bytes but sending only 5000 counts as failure, and the old file stays.
        QTest::newRow("truncated body keeps the old file")
            << Reply{.body = body.left(5000), .announcedLength = 10000} << false << false;
        QTest::newRow("truncated before the body")
            << Reply{.body = {}, .announcedLength = 10000} << false << false;
    }

    void download()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, success);
        QFETCH(bool, replaced);
        Rig rig;
        // The old content shows that the destination is replaced only on success.
        writeFile(rig.dest() + "file.bin", "old content");
        rig.server.setReply("/u/file.bin", reply);
        QVERIFY(rig.open());
        QCOMPARE(rig.engine->downloadToFolder(rig.server.url("/u/file.bin"), rig.dest()), success);
        QCOMPARE(readAll(rig.dest() + "file.bin"), replaced ? reply.body : QByteArray("old content"));
        QVERIFY(rig.leftovers().isEmpty());
        QVERIFY(rig.desktop.messages.isEmpty()); // a server that answers never shows a box
        // A failed transfer does not set the cancelled state.
        QVERIFY(!rig.engine->isCancelled());
    }

    // Beyond the file-size limit a write fails with EFBIG as one on a full disk fails with ENOSPC;
    // the limit is set in a child of its own, so that nothing else of the test meets it.
    void downloadOnAFullDiskKeepsTheOldFileAndSaysWhy()
    {
        Rig rig;
        writeFile(rig.dest() + "file.bin", "old content");
        rig.server.setReply("/u/file.bin", Reply{.body = pattern(200000)});
        // The report is empty when the child gives none back, which fails the check at 597.
        const std::optional<QByteArray> report = reportFromChild([&] {
            // A 50000-byte limit against a 200000-byte body makes a write fail partway through the
            // transfer.
            const FileSizeLimit limit(50000);
            const bool opened = rig.open();
            const bool arrived = rig.engine->downloadToFolder(rig.server.url("/u/file.bin"), rig.dest());
            // The first line holds the two results as 1 or 0, followed by each message shown in
            // the child.
            return (QString("%1 %2\n").arg(opened).arg(arrived) + rig.desktop.messages.join(u'\n')).toUtf8();
        });
        QVERIFY(report);

        const QStringList lines = QString::fromUtf8(*report).split(u'\n');
        // The connection opened, but the file did not arrive.
        QCOMPARE(lines.first(), QString("1 0"));
        // The message names the destination file, not the transfer file, with the system text for
        // EFBIG in local 8-bit encoding.
        const QString message =
            QString("Cannot write file \"%1\". %2")
                .arg(rig.dest() + "file.bin", QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Exactly one box is shown, with that message.
        QCOMPARE(lines.mid(1), QStringList{message});
        QCOMPARE(readAll(rig.dest() + "file.bin"), QByteArray("old content"));
        QVERIFY(rig.leftovers().isEmpty());
        // The same message is also written to the log.
        QVERIFY(rig.log().contains(message.toUtf8()));
    }

    void downloadReportsEveryBlock()
    {
        Rig rig;
        // 3 × 4096 + 100 = 12388 bytes arrive in 4096-byte blocks, so the reports read 4096, 8192,
        // 12288 and 12388.
        const QByteArray body = pattern(3 * 4096 + 100);
        rig.server.setReply("/u/file.bin", Reply{.body = body});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/u/file.bin"), rig.dest()));
        QCOMPARE(rig.progress.size(), 4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.progress[i].pos, 4096 * (i + 1));
        QCOMPARE(rig.progress.last().pos, body.size());
        QCOMPARE(rig.progress.last().size, body.size());
        // Progress names the destination path, not the temporary WUPD file.
        QCOMPARE(rig.progress.last().file, rig.dest() + "file.bin");
    }

    void downloadWithoutLengthReportsSizeZero()
    {
        Rig rig;
        rig.server.setReply("/u/a.txt", Reply{.body = "hello", .sendLength = false});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/u/a.txt"), rig.dest()));
        // With no length announced, every report gives size 0, while the position still counts the
        // 5 bytes.
        QCOMPARE(rig.progress.last().size, 0);
        QCOMPARE(rig.progress.last().pos, 5);
    }

    void emptyBodyFailsButIsPutInPlace()
    {
        Rig rig;
        rig.server.setReply("/u/e.txt", Reply{.body = {}});
        QVERIFY(rig.open());
        // An empty body counts as failure, yet the empty file is still moved into place.
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url("/u/e.txt"), rig.dest()));
        QCOMPARE(readAll(rig.dest() + "e.txt"), QByteArray());
    }

    void requestsBypassCachesAndReuseTheConnection()
    {
        Rig rig;
        rig.server.setReply("/u/a.txt", Reply{.body = "a"});
        rig.server.setReply("/u/b.txt", Reply{.body = "b"});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/u/a.txt"), rig.dest()));
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/u/b.txt"), rig.dest()));
        const auto requests = rig.server.requests();
        QCOMPARE(requests.size(), 2);
        for (const auto& request : requests) {
            // Header names are looked up in lowercase; every request carries the same agent and
            // no-cache headers and no credentials.
            QCOMPARE(request.headers.value("user-agent"), QByteArray("TWebUpdate"));
            QCOMPARE(request.headers.value("pragma"), QByteArray("no-cache"));
            QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
            QVERIFY(!request.headers.contains("authorization"));
        }
        // Both downloads share one connection to the server.
        QCOMPARE(rig.server.connections(), 1);
    }

    void followsRedirects()
    {
        Rig rig;
        // The 302 reply carries a relative Location, which is resolved against the first address.
        rig.server.setReply("/old/a.txt",
                            Reply{.status = 302, .body = {}, .headers = {"Location: /new/a.txt"}});
        rig.server.setReply("/new/a.txt", Reply{.body = "moved"});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/old/a.txt"), rig.dest()));
        QCOMPARE(readAll(rig.dest() + "a.txt"), QByteArray("moved"));
    }

    void addressWithoutFileNameFails_data()
    {
        QTest::addColumn<QString>("path");
        // None of these paths ends in a usable file name, so the engine fails before sending any
        // request and writes nothing into dest.
        QTest::newRow("folder") << "/u/";
        QTest::newRow("dot") << "/u/.";
        QTest::newRow("dot dot") << "/u/..";
        QTest::newRow("empty query") << "/u/get?";
    }

    void addressWithoutFileNameFails()
    {
        QFETCH(QString, path);
        Rig rig;
        writeFile(rig.dest() + "keep.txt", "mine");
        QVERIFY(rig.open());
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url(path), rig.dest()));
        QVERIFY(rig.server.requests().isEmpty());
        QCOMPARE(QDir(rig.dest()).entryList(QDir::Files), QStringList("keep.txt"));
    }

    void readOnlyHiddenDestinationIsReplaced()
    {
        Rig rig;
        // A hidden name with a leading dot, made read-only for its owner, is still replaced.
        const QString destination = rig.dest() + ".settings.dat";
        writeFile(destination, "old");
        QVERIFY(QFile::setPermissions(destination, QFile::ReadOwner | QFile::ReadUser));
        rig.server.setReply("/u/.settings.dat", Reply{.body = "new"});
        QVERIFY(rig.open());
        QVERIFY(rig.engine->downloadToFolder(rig.server.url("/u/.settings.dat"), rig.dest()));
        QCOMPARE(readAll(destination), QByteArray("new"));
    }

    void destinationThatCannotBeReplacedIsLogged()
    {
        Rig rig;
        const QString destination = rig.dest() + "busy";
        // A non-empty folder stands at the destination path, so the old entry cannot be deleted
        // and the transfer file cannot be renamed onto it.
        QVERIFY(QDir().mkpath(destination + "/inside")); // a folder in the file's place
        rig.server.setReply("/u/busy", Reply{.body = "data"});
        QVERIFY(rig.open());
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url("/u/busy"), rig.dest()));
        const QStringList lines = QString::fromLocal8Bit(rig.log()).split('\n', Qt::SkipEmptyParts);
        // Exactly two log lines: the failed delete, then the failed rename from the WUPD transfer
        // file in tmp to the destination.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], "Unable to delete file " + destination);
        QVERIFY(lines[1].startsWith("Unable to rename file " + rig.path("tmp") + "/WUPD"));
        QVERIFY(lines[1].endsWith(" to " + destination));
        QCOMPARE(rig.leftovers().size(), 1); // the received file stays where it is
    }

    void logFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // relative to the root; "=" as written
        QTest::newRow("plain name in documents") << "WUPDATE.LOG"
                                                 << "docs/WUPDATE.LOG";
        QTest::newRow("path as written") << "="
                                         << "=";
    }

    void logFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        Rig rig;
        // "=" is replaced by an absolute path outside the documents folder, where the log is
        // written as given.
        if (name == "=")
            name = rig.path("elsewhere.log");
        rig.engine->setLogFileName(name);
        rig.engine->appendLogLine("first");
        rig.engine->appendLogLine("second");
        // Each appendLogLine adds one line ending in a newline; a plain name lands in the
        // documents folder.
        QCOMPARE(readAll(path == "=" ? name : rig.path(path)), QByteArray("first\nsecond\n"));
    }

    // --- Cancel and stalls ---

    void slowBodyCancelledAfterFirstBlock()
    {
        Rig rig;
        writeFile(rig.dest() + "slow.bin", "old");
        // Sixteen 4096-byte blocks are sent with 20 ms between them, so the cancel comes well
        // before the body ends.
        rig.server.setReply("/u/slow.bin",
                            Reply{.body = pattern(16 * 4096), .chunkSize = 4096, .chunkDelayMs = 20});
        rig.server.setReply("/u/next.bin", Reply{.body = "next"});
        QVERIFY(rig.open());
        // Cancel is called from the first progress report.
        QObject::connect(rig.engine.get(), &UpdateEngine::fileProgressed, [&] { rig.engine->cancel(); });
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url("/u/slow.bin"), rig.dest()));
        // The first block is the only one reported.
        QCOMPARE(rig.progress.size(), 1);
        QVERIFY(rig.engine->isCancelled());
        // The old file stays, and the partial transfer file is removed.
        QCOMPARE(readAll(rig.dest() + "slow.bin"), QByteArray("old"));
        QVERIFY(rig.leftovers().isEmpty());
        // Once cancelled, later fetches stop before their first read.
        const auto asked = rig.server.requests().size();
        // The cancelled state stays set, so the next fetch fails without sending a request.
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url("/u/next.bin"), rig.dest()));
        QCOMPARE(rig.server.requests().size(), asked);
    }

    // The transfer runs as the wizard runs it, on a worker thread; the user presses Cancel while
    // nothing arrives.
    void stalledBodyCancelledPromptly()
    {
        Rig rig;
        // The server sends the first 4096 bytes and then nothing, leaving the transfer waiting on
        // a silent connection.
        rig.server.setReply("/u/stall.bin", Reply{.body = pattern(100000), .stallAfter = 4096});
        QVERIFY(rig.open());
        UpdateJob job(*rig.engine, [&](UpdateEngine& engine) {
            return engine.downloadToFolder(rig.server.url("/u/stall.bin"), rig.dest());
        });
        QElapsedTimer sinceCancel;
        // sinceCancel starts at the first report only, and job.cancel is scheduled 300 ms after
        // it.
        QObject::connect(rig.engine.get(), &UpdateEngine::fileProgressed, &job, [&] {
            if (!sinceCancel.isValid()) {
                sinceCancel.start();
                QTimer::singleShot(300, &job, [&] { job.cancel(); });
            }
        });
        QSignalSpy finished(&job, &UpdateJob::finished);
        job.start();
        QVERIFY(job.isRunning());
        // The wait runs the event loop, which delivers the queued progress report and fires the
        // timer.
        QVERIFY(finished.wait(10000));
        // The first argument of finished is the value returned by the job's function.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(rig.engine->isCancelled());
        // The transfer must end within one second of the cancel, which is scheduled 300 ms after
        // sinceCancel started.
        QVERIFY2(sinceCancel.elapsed() < 300 + 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(!job.isRunning());
        QVERIFY(rig.leftovers().isEmpty());
        // A cancelled transfer leaves nothing at the destination.
        QVERIFY(!QFile::exists(rig.dest() + "stall.bin"));
        QCOMPARE(rig.progress.size(), 1);
    }

    // From a worker thread the window hears of the first block, then at most one in each short
    // while, and always of the last.
    void aJobReportsTheFirstAndTheLastBlock()
    {
        Rig rig;
        // 400 × 4096 + 10 bytes make 401 blocks, so fewer than 400 reports shows that the reports
        // are thinned.
        const QByteArray body = pattern(400 * 4096 + 10);
        rig.server.setReply("/u/big.bin", Reply{.body = body});
        QVERIFY(rig.open());
        UpdateJob job(*rig.engine, [&](UpdateEngine& engine) {
            return engine.downloadToFolder(rig.server.url("/u/big.bin"), rig.dest());
        });
        QSignalSpy finished(&job, &UpdateJob::finished);
        job.start();
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(readAll(rig.dest() + "big.bin"), body);
        QVERIFY(!rig.progress.isEmpty() && rig.progress.size() < 400);
        // The first report comes at the end of the first block.
        QCOMPARE(rig.progress.first().pos, 4096);
        QCOMPARE(rig.progress.last().pos, body.size());
        QCOMPARE(rig.progress.last().size, body.size());
        // The reported positions never go backwards.
        QVERIFY(std::is_sorted(rig.progress.begin(), rig.progress.end(),
                               [](const auto& a, const auto& b) { return a.pos < b.pos; }));
    }

    // What the engine would show while it works on the worker waits for the job's end, and
    // comes before it.
    void aJobShowsTheEnginesMessagesWhenItEnds()
    {
        Rig rig;
        // With a 300 ms stall timeout and a server that never answers, the worker's download fails
        // with one message.
        rig.engine->setStallTimeout(std::chrono::milliseconds(300));
        rig.server.setReply("/u/silent.bin", Reply{.silent = true});
        QVERIFY(rig.open());
        UpdateJob job(*rig.engine, [&](UpdateEngine& engine) {
            const bool arrived = engine.downloadToFolder(rig.server.url("/u/silent.bin"), rig.dest());
            // Only its own thread may show anything.
            rig.messagesWhileWorking = rig.desktop.messages.size();
            return arrived;
        });
        QStringList seenAtEnd;
        // Connected before the spy, this slot records the messages present when finished is
        // emitted.
        QObject::connect(&job, &UpdateJob::finished, [&] { seenAtEnd = rig.desktop.messages; });
        QSignalSpy finished(&job, &UpdateJob::finished);
        job.start();
        QVERIFY(finished.wait(10000));
        // Nothing was shown while the worker was still running.
        QCOMPARE(rig.messagesWhileWorking, 0);
        QCOMPARE(seenAtEnd.size(), 1);
        // The 300 ms timeout appears in the text as 0.3.
        QVERIFY2(seenAtEnd.first().contains("0.3"), qPrintable(seenAtEnd.first()));
    }

    void stallTimesOut_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("boxes");
        // A server that stops after the first block shows no box, while one that never answers
        // shows one.
        QTest::newRow("silent after the first block")
            << Reply{.body = pattern(100000), .stallAfter = 4096} << 0;
        QTest::newRow("server never answers") << Reply{.silent = true} << 1;
    }

    void stallTimesOut()
    {
        QFETCH(Reply, reply);
        QFETCH(int, boxes);
        Rig rig;
        // 700 ms is the stall timeout; the check below accepts 600 ms or more to allow for timer
        // slack, and anything under 5 seconds.
        rig.engine->setStallTimeout(std::chrono::milliseconds(700));
        rig.server.setReply("/u/stall.bin", reply);
        QVERIFY(rig.open());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!rig.engine->downloadToFolder(rig.server.url("/u/stall.bin"), rig.dest()));
        QVERIFY(timer.elapsed() >= 600 && timer.elapsed() < 5000);
        QCOMPARE(rig.desktop.messages.size(), boxes);
        // A stall timeout is not counted as a cancel.
        QVERIFY(!rig.engine->isCancelled());
        QVERIFY(rig.leftovers().isEmpty());
    }

    // --- https ---

    void httpsVerifiesCertificates()
    {
        const QString openssl = QStandardPaths::findExecutable("openssl");
        if (openssl.isEmpty())
            QSKIP("the openssl program is not installed");
        Rig rig;
        const QString cert = rig.path("cert.pem");
        const QString key = rig.path("key.pem");
        QProcess make;
        make.start(openssl,
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        QVERIFY(make.waitForFinished(30000) && make.exitCode() == 0);
        QDir(rig.root.path()).mkdir("www");
        writeFile(rig.path("www/notes.txt"), "secure");

        // The probe server frees its port when the lambda returns, so s_server can bind to that
        // port.
        const quint16 port = [] {
            LocalHttpServer probe; // a free port for the TLS server
            return probe.port();
        }();
        QProcess tls;
        tls.setWorkingDirectory(rig.path("www"));
        // With -WWW, s_server serves files from its working directory, so /notes.txt is
        // www/notes.txt.
        tls.start(openssl,
                  {"s_server", "-accept", QString::number(port), "-cert", cert, "-key", key, "-WWW"});
        QVERIFY(tls.waitForStarted());
        // The guard stops the TLS server on every exit, including a failed check.
        const auto stopTls = qScopeGuard([&] {
            tls.kill();
            tls.waitForFinished();
        });
        QByteArray said;
        // s_server prints ACCEPT once it listens; the loop waits up to 10 seconds for each read.
        while (!said.contains("ACCEPT") && tls.waitForReadyRead(10000))
            said += tls.readAllStandardOutput();
        QVERIFY2(said.contains("ACCEPT"), said.constData());

        const QString address = QStringLiteral("https://127.0.0.1:%1/notes.txt").arg(port);
        rig.engine->setUrl(address);
        QVERIFY(rig.engine->openInternetConnection() == ConnectionOpen::Connected);
        // The self-signed certificate is not trusted by default, so the download fails with one
        // box that mentions the certificate.
        QVERIFY(!rig.engine->downloadToFolder(address, rig.dest())); // self-signed: refused
        QCOMPARE(rig.desktop.messages.size(), 1);
        QVERIFY2(rig.desktop.messages.first().contains("certificate", Qt::CaseInsensitive),
                 qPrintable(rig.desktop.messages.first()));

        // After the same certificate file is trusted and the connection reopened, the same server
        // is accepted.
        rig.engine->setCaCertificates(cert); // trusted: the same server is fine
        QVERIFY(rig.engine->openInternetConnection() == ConnectionOpen::Connected);
        QVERIFY(rig.engine->downloadToFolder(address, rig.dest()));
        QCOMPARE(readAll(rig.dest() + "notes.txt"), QByteArray("secure"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateEngine)
#include "TestUpdateEngine.moc"
