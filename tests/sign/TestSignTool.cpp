// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {
// exitCode stays -1 when the program did not finish in time or did not exit normally. No case
// expects -1, so such a run fails every exit-code check.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A file that cannot be opened reads as an empty array, so a missing file and an empty file
// compare equal.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fails the current case if the file cannot be opened for writing or if not every byte is written.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}
} // namespace

// The publisher's vorlix-sign program: what it writes must be what the update engine accepts.
class TestSignTool final : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before each case. QTemporaryDir removes its folder when destroyed, so the
    // previous case's folder goes when the pointer is reset.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Lists hidden and system entries as well, so a leftover dot file or a dangling link still
    // shows up in the comparisons.
    QStringList filesInFolder() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // Runs in the case's folder, so that relative names land there too.
    Run run(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        // Starts the program whose path the VORLIX_SIGN_PROGRAM macro holds, with the arguments
        // passed unchanged.
        process.start(QStringLiteral(VORLIX_SIGN_PROGRAM), arguments);
        Run result;
        // Waits up to 30 seconds. On a timeout or a crash, the output is not read and the -1 exit
        // code is returned.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // A fresh key pair in its own folder; the public key as printed.
    QString makeKey(const QString& keyFile)
    {
        // Returns an empty string when keygen fails. Callers check for an empty string, or for an
        // invalid parsed key, before going on.
        const Run keygen = run({QStringLiteral("keygen"), keyFile});
        if (keygen.exitCode != 0)
            return {};
        // trimmed() drops the line end that keygen prints after the key.
        return QString::fromLatin1(keygen.out).trimmed();
    }

private slots:
    void init()
    {
        // Every case starts in an empty folder of its own.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void keygenWritesAPrivateKeyFileAndPrintsItsPublicKey()
    {
        const QString keyFile = path(QStringLiteral("publisher.key"));
        const Run keygen = run({QStringLiteral("keygen"), keyFile});
        QCOMPARE(keygen.exitCode, 0);
        QVERIFY2(keygen.err.isEmpty(), keygen.err.constData());
        // The public key is printed as exactly one line, ended by a line end.
        QVERIFY(keygen.out.endsWith('\n'));
        QCOMPARE(keygen.out.count('\n'), 1);
        const UpdateSignature::PublicKey key =
            UpdateSignature::parsePublicKey(QString::fromLatin1(keygen.out));
        QVERIFY2(key.isValid(), qPrintable(key.error));

        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &status), 0);
        // Masks st_mode with 07777 to drop the file-type bits, so only the permission bits are
        // compared: read and write for the owner alone.
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
        // Written in one step: nothing but the key file is left in the folder.
        QCOMPARE(filesInFolder(), QStringList{"publisher.key"});

        const Run publicKey = run({QStringLiteral("public"), keyFile});
        QCOMPARE(publicKey.exitCode, 0);
        // The public command reads the key file back and prints the same line that keygen printed.
        QCOMPARE(publicKey.out, keygen.out);
    }

    void aSignedFileVerifiesWithThePrintedKeyAndOnlyUnchanged()
    {
        const QString keyFile = path(QStringLiteral("publisher.key"));
        const UpdateSignature::PublicKey key = UpdateSignature::parsePublicKey(makeKey(keyFile));
        QVERIFY(key.isValid());
        const QString control = path(QStringLiteral("vorlix.inf"));
        const QByteArray first = "[update]\r\nnewversion=3.2.0.29\r\n";
        write(control, first);

        // Signing writes the signature next to the file, under the file's name with .sig appended.
        const Run sign = run({QStringLiteral("sign"), keyFile, control});
        QCOMPARE(sign.exitCode, 0);
        QVERIFY2(sign.err.isEmpty(), sign.err.constData());
        const QByteArray signature = contentOf(control + ".sig");
        QCOMPARE(signature.size(), 89); // 64 bytes in base64 and a line end
        QVERIFY(UpdateSignature::verifySignature(key, first, signature));
        // A single extra line end after the signed content makes the signature fail.
        QVERIFY(!UpdateSignature::verifySignature(key, first + "\r\n", signature));

        // Signing again after a change replaces the old signature.
        const QByteArray second = "[update]\r\nnewversion=3.2.0.30\r\n";
        write(control, second);
        QCOMPARE(run({QStringLiteral("sign"), keyFile, control}).exitCode, 0);
        const QByteArray resigned = contentOf(control + ".sig");
        QVERIFY(UpdateSignature::verifySignature(key, second, resigned));
        // The new signature verifies only the new content, not the content signed first.
        QVERIFY(!UpdateSignature::verifySignature(key, first, resigned));

        const UpdateSignature::PublicKey otherKey =
            UpdateSignature::parsePublicKey(makeKey(path(QStringLiteral("other.key"))));
        QVERIFY(otherKey.isValid());
        // A key pair made separately does not verify this signature.
        QVERIFY(!UpdateSignature::verifySignature(otherKey, second, resigned));
    }

    void keygenNeverReplacesAnExistingFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a key file") << "key";
        QTest::newRow("some other file") << "file";
        QTest::newRow("a link to nowhere") << "link";
    }

    void keygenNeverReplacesAnExistingFile()
    {
        // Prepares what sits at the key path: a real key, a plain file, or a symbolic link to a
        // name that does not exist. For the link, contentOf reads as empty both before and after.
        QFETCH(QString, kind);
        const QString keyFile = path(QStringLiteral("publisher.key"));
        if (kind == QLatin1String("key"))
            QVERIFY(!makeKey(keyFile).isEmpty());
        else if (kind == QLatin1String("file"))
            write(keyFile, "my notes\n");
        else
            QVERIFY(QFile::link(path(QStringLiteral("nowhere")), keyFile));
        const QByteArray before = contentOf(keyFile);
        const QStringList entries = filesInFolder();

        const Run keygen = run({QStringLiteral("keygen"), keyFile});
        // Exit code 1 with nothing on standard output. The message says the file was not
        // overwritten, and both the content and the folder listing must stay as they were.
        QCOMPARE(keygen.exitCode, 1);
        QVERIFY(keygen.out.isEmpty());
        QVERIFY2(keygen.err.contains("not overwritten"), keygen.err.constData());
        QCOMPARE(contentOf(keyFile), before);
        QCOMPARE(filesInFolder(), entries);
    }

    void aKeyFileThatCannotBeWrittenIsSaid()
    {
        const Run keygen =
            run({QStringLiteral("keygen"), path(QStringLiteral("no/such/folder/publisher.key"))});
        QCOMPARE(keygen.exitCode, 1);
        QVERIFY(keygen.out.isEmpty());
        QVERIFY2(keygen.err.contains("cannot write"), keygen.err.constData());
    }

    void signingFailuresWriteNoSignature_data()
    {
        QTest::addColumn<QString>("keyKind");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("said");
        // Each row names how the key file is spoiled, whether the file to sign exists, and a
        // phrase standard error must contain. "good" keeps the freshly made key and makes the file
        // to sign missing.
        QTest::newRow("missing key file") << "missing" << true << QByteArray("cannot read");
        QTest::newRow("not a key file") << "text" << true << QByteArray("not a vorlix-sign secret key");
        QTest::newRow("a public key given") << "public" << true << QByteArray("not a vorlix-sign secret key");
        QTest::newRow("damaged key file") << "damaged" << true << QByteArray("damaged");
        QTest::newRow("missing file to sign") << "good" << false << QByteArray("cannot read");
    }

    void signingFailuresWriteNoSignature()
    {
        QFETCH(QString, keyKind);
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, said);
        const QString keyFile = path(QStringLiteral("publisher.key"));
        if (keyKind != QLatin1String("missing")) {
            const QString publicKey = makeKey(keyFile);
            QVERIFY(!publicKey.isEmpty());
            // The key file holds the base64 of 64 bytes. The flipped copy is written back only for
            // the damaged case.
            QByteArray secret = QByteArray::fromBase64(contentOf(keyFile).trimmed());
            QCOMPARE(secret.size(), 64);
            secret[40] = char(secret[40] ^ 1); // in the public half
            if (keyKind == QLatin1String("text"))
                write(keyFile, "[update]\n");
            else if (keyKind == QLatin1String("public"))
                write(keyFile, publicKey.toLatin1() + "\n");
            else if (keyKind == QLatin1String("damaged"))
                write(keyFile, secret.toBase64() + "\n");
        }
        const QString control = path(QStringLiteral("vorlix.inf"));
        if (fileExists)
            write(control, "[update]\r\n");

        const Run sign = run({QStringLiteral("sign"), keyFile, control});
        QCOMPARE(sign.exitCode, 1);
        QVERIFY2(sign.err.contains(said), sign.err.constData());
        // On every signing failure no .sig file appears.
        QVERIFY(!QFile::exists(control + ".sig"));
    }

    void aKeyFileOthersCanReadStillSignsButIsWarnedAbout()
    {
        const QString keyFile = path(QStringLiteral("publisher.key"));
        QVERIFY(!makeKey(keyFile).isEmpty());
        // Opens the key file to reading by the group and by others. Signing must still succeed,
        // with a warning that names 0600.
        QVERIFY(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther));
        const QString control = path(QStringLiteral("vorlix.inf"));
        write(control, "[update]\r\n");
        const Run sign = run({QStringLiteral("sign"), keyFile, control});
        QCOMPARE(sign.exitCode, 0);
        QVERIFY2(sign.err.contains("warning") && sign.err.contains("0600"), sign.err.constData());
        QVERIFY(QFile::exists(control + ".sig"));
    }

    void aFailedSigningKeepsTheOldSignature()
    {
        const QString keyFile = path(QStringLiteral("publisher.key"));
        QVERIFY(!makeKey(keyFile).isEmpty());
        const QString control = path(QStringLiteral("vorlix.inf"));
        write(control, "[update]\r\n");
        QCOMPARE(run({QStringLiteral("sign"), keyFile, control}).exitCode, 0);
        const QByteArray signature = contentOf(control + ".sig");

        // A signing run with a missing key exits 1 and leaves the earlier signature file byte for
        // byte as it was.
        QCOMPARE(run({QStringLiteral("sign"), path(QStringLiteral("missing.key")), control}).exitCode, 1);
        QCOMPARE(contentOf(control + ".sig"), signature);
    }

    void digestPrintsTheFilesSha256InLowerCaseHex()
    {
        const QString file = path(QStringLiteral("notes.txt"));
        write(file, "abc");
        const Run digest = run({QStringLiteral("digest"), file});
        QCOMPARE(digest.exitCode, 0);
        // The SHA-256 of "abc" is printed in lower-case hex with a line end. fileMatchesDigest
        // accepts that output as printed, line end included.
        QCOMPARE(digest.out,
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"));
        QVERIFY(UpdateSignature::fileMatchesDigest(file, QString::fromLatin1(digest.out)));

        const Run missing = run({QStringLiteral("digest"), path(QStringLiteral("missing.txt"))});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.out.isEmpty());
        // A missing file gives exit 1, nothing on standard output, and the file's name on standard
        // error.
        QVERIFY2(missing.err.contains("missing.txt"), missing.err.constData());
    }

    void wrongUsageIsExplained_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        // Usage errors exit with 2, apart from the 1 of failed commands. Each row gives arguments
        // and a phrase standard error must contain.
        QTest::newRow("nothing") << QStringList() << QByteArray("no command");
        QTest::newRow("unknown command") << QStringList{"verify", "a", "b"} << QByteArray("unknown command");
        QTest::newRow("keygen without a file") << QStringList{"keygen"} << QByteArray("wrong number");
        QTest::newRow("sign without a file") << QStringList{"sign", "a.key"} << QByteArray("wrong number");
        QTest::newRow("digest of two files") << QStringList{"digest", "a", "b"} << QByteArray("wrong number");
        QTest::newRow("empty file name") << QStringList{"keygen", ""} << QByteArray("empty file name");
    }

    void wrongUsageIsExplained()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const Run wrong = run(arguments);
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.out.isEmpty());
        QVERIFY2(wrong.err.contains(said), wrong.err.constData());
        // Each usage error also prints the usage text on standard error, and no file is created in
        // the folder.
        QVERIFY2(wrong.err.contains("usage: vorlix-sign keygen KEYFILE"), wrong.err.constData());
        QCOMPARE(filesInFolder(), QStringList());
    }

    void helpGoesToStandardOutput()
    {
        // --help exits 0 and prints the usage text on standard output, with standard error left
        // empty.
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("vorlix-sign sign KEYFILE FILE"));
        QVERIFY(help.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSignTool)
#include "TestSignTool.moc"
