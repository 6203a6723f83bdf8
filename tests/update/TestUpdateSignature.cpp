// SPDX-License-Identifier: GPL-3.0-or-later
#include "SigningKeyPair.h"
#include "update/UpdateSignature.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

using namespace UpdateSignature;

namespace {
// Published test vectors are given in hex, but parsePublicKey and verifySignature take base64
// text, so the raw bytes are re-encoded as base64 before use.
QByteArray hexToBase64(const char* hex)
{
    return QByteArray::fromHex(hex).toBase64();
}

const QByteArray kControlFile =
    "[update]\r\nnewversion=3.2.0.29\r\ndescr=Faster lists\r\n"
    "[files]\r\ncount=1\r\n[file1]\r\nurl=http://127.0.0.1/21214/updates/vorlix-pro\r\n"
    "sha256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\r\n";
} // namespace

// Keys, detached signatures and digests of update files.
class TestUpdateSignature final : public QObject
{
    Q_OBJECT

private:
    // Holds the files written by the digest tests. QTemporaryDir removes the folder when the
    // fixture is destroyed.
    QTemporaryDir m_dir;
    // Every row in signatures is checked against this pair's public key.
    SigningKeyPair m_publisher;
    // A second pair whose signatures must never verify under the publisher's key.
    SigningKeyPair m_stranger;

private slots:
    // QTest runs this once, before any other slot. sodium_init returns 0 on first success, 1 when
    // already set up and -1 on failure, so any negative result stops the run before libsodium is
    // used.
    void initTestCase()
    {
        QVERIFY(sodium_init() >= 0);
        QVERIFY(m_dir.isValid());
        m_publisher = SigningKeyPair::fromSeed('p');
        m_stranger = SigningKeyPair::fromSeed('s');
    }

    // Each row pairs a text with the bytes parsePublicKey must return, or with an empty array when
    // it must refuse the text. Only blanks and line ends around the text are allowed. The base64
    // must use the standard alphabet with its padding and decode to exactly 32 bytes.
    void publicKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("key"); // empty when the text is refused
        const QByteArray key = m_publisher.publicKey;
        const QString base64 = QString::fromLatin1(key.toBase64());
        QTest::newRow("base64 of the key") << base64 << key;
        QTest::newRow("blanks and line end around it") << " \t" + base64 + "\r\n" << key;
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("only blanks") << " \n" << QByteArray();
        QTest::newRow("not base64") << "this is no key!" << QByteArray();
        // 32 bytes encode to 44 characters ending in one '='. chopped(1) leaves 43 characters
        // without the padding, and that must be refused.
        QTest::newRow("padding left off") << base64.chopped(1) << QByteArray();
        // Blanks are allowed around the key but not inside it. Here one blank is placed after
        // character 20.
        QTest::newRow("blank inside") << base64.left(20) + " " + base64.mid(20) << QByteArray();
        // The "-_" suffix keeps this text outside the standard alphabet even when the key's own
        // encoding contains no '+' or '/'.
        QTest::newRow("url-safe alphabet")
            << QString(base64).replace(u'+', u'-').replace(u'/', u'_') + "-_" << QByteArray();
        // The length must be exact: one byte short and one byte over (61) are both refused.
        QTest::newRow("31 bytes") << QString::fromLatin1(key.left(31).toBase64()) << QByteArray();
        QTest::newRow("33 bytes") << QString::fromLatin1((key + 'x').toBase64()) << QByteArray();
        QTest::newRow("the secret key instead")
            << QString::fromLatin1(m_publisher.secretKey.toBase64()) << QByteArray();
        QTest::newRow("32 zero bytes, no usable key")
            << QString::fromLatin1(QByteArray(32, '\0').toBase64()) << QByteArray();
    }

    // The three results must agree with each other. A refused text gives no bytes and a non-empty
    // error, and an accepted text gives the key and an empty error.
    void publicKeys()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, key);
        const PublicKey parsed = parsePublicKey(text);
        QCOMPARE(parsed.isValid(), !key.isEmpty());
        QCOMPARE(parsed.bytes, key);
        QCOMPARE(parsed.error.isEmpty(), !key.isEmpty());
    }

    // Refusing the text is not enough here: the reason must also say "secret key". QVERIFY2 prints
    // the actual reason when the check fails.
    void aSecretKeyGivenAsPublicKeyIsNamedInTheReason()
    {
        const PublicKey parsed = parsePublicKey(QString::fromLatin1(m_publisher.secretKey.toBase64()));
        QVERIFY2(parsed.error.contains(QLatin1String("secret key")), qPrintable(parsed.error));
    }

    // RFC 8032, section 7.1, tests 1 and 2: signatures made by another Ed25519 implementation.
    void knownAnswerSignatures_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("verifies");
        // The keys come from the published vectors. They are accepted only if parsePublicKey takes
        // them as ordinary base64 text.
        const QByteArray key1 =
            hexToBase64("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
        const QByteArray signature1 = hexToBase64(
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
            "1cf9b46bd25bf5f0595bbe24655141438e7a100b");
        const QByteArray key2 =
            hexToBase64("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
        const QByteArray signature2 = hexToBase64(
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613"
            "d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
        QTest::newRow("test 1, empty message") << key1 << QByteArray() << signature1 << true;
        QTest::newRow("test 2, one byte") << key2 << QByteArray("\x72") << signature2 << true;
        // A genuine signature checked against the wrong key must fail.
        QTest::newRow("test 2's signature under test 1's key")
            << key1 << QByteArray("\x72") << signature2 << false;
        // The same signature and key, but the message byte is changed from 0x72 to 0x73.
        QTest::newRow("test 2 with another byte") << key2 << QByteArray("\x73") << signature2 << false;
    }

    // The known keys must pass parsing first, so a failure in verifySignature cannot be caused by
    // a refused key. The base64 text is ASCII, so fromLatin1 converts it exactly.
    void knownAnswerSignatures()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, signature);
        QFETCH(bool, verifies);
        const PublicKey publicKey = parsePublicKey(QString::fromLatin1(key));
        QVERIFY2(publicKey.isValid(), qPrintable(publicKey.error));
        QCOMPARE(verifySignature(publicKey, message, signature), verifies);
    }

    // The rows show that verifySignature checks the exact data bytes. Around the text of one
    // base64 signature it accepts only whitespace. The signature must decode to exactly 64 bytes.
    void signatures_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("verifies");
        const QByteArray signature = m_publisher.signatureBase64(kControlFile);
        QByteArray changed = kControlFile;
        changed[changed.indexOf("29")] = '3';
        QByteArray badSignatureByte = QByteArray::fromBase64(signature);
        // XOR with 1 flips the lowest bit of byte 10 of the raw signature. The length is
        // unchanged, so only the content check can reject it.
        badSignatureByte[10] = char(badSignatureByte[10] ^ 1);
        QByteArray lineFeeds = kControlFile;
        // Every CRLF in the text becomes LF. Because the signature covers the exact bytes, a file
        // whose line ends were rewritten must fail.
        lineFeeds.replace("\r\n", "\n");

        QTest::newRow("the exact bytes") << kControlFile << signature << true;
        // A signature file ending in a line end still verifies, because whitespace around the
        // base64 text is dropped.
        QTest::newRow("signature file with line end") << kControlFile << signature + "\n" << true;
        QTest::newRow("signature with blanks and CRLF") << kControlFile << "  " + signature + " \r\n" << true;
        QTest::newRow("one byte changed") << changed << signature << false;
        QTest::newRow("a line end appended") << kControlFile + "\r\n" << signature << false;
        QTest::newRow("last byte cut off") << kControlFile.chopped(1) << signature << false;
        QTest::newRow("line ends rewritten") << lineFeeds << signature << false;
        QTest::newRow("signed by another key")
            << kControlFile << m_stranger.signatureBase64(kControlFile) << false;
        QTest::newRow("signature of other bytes")
            << kControlFile << m_publisher.signatureBase64(changed) << false;
        QTest::newRow("one signature bit flipped") << kControlFile << badSignatureByte.toBase64() << false;
        QTest::newRow("no signature") << kControlFile << QByteArray() << false;
        QTest::newRow("blank signature file") << kControlFile << QByteArray(" \n") << false;
        QTest::newRow("not base64") << kControlFile << QByteArray("<html>404 Not Found</html>") << false;
        // The 128 hex digits are all valid base64 characters, but they decode to 96 bytes, not 64,
        // so the row is refused.
        QTest::newRow("hex instead of base64")
            << kControlFile << QByteArray::fromBase64(signature).toHex() << false;
        QTest::newRow("63 bytes") << kControlFile << QByteArray::fromBase64(signature).chopped(1).toBase64()
                                  << false;
        QTest::newRow("65 bytes") << kControlFile << (QByteArray::fromBase64(signature) + 'x').toBase64()
                                  << false;
        // Two valid signatures on separate lines still fail, because whitespace inside the text is
        // not allowed.
        QTest::newRow("two signatures") << kControlFile << signature + "\n" + signature << false;
    }

    void signatures()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, signature);
        QFETCH(bool, verifies);
        // The key goes through the same parsing as any other key text, so each row exercises
        // parsePublicKey together with verifySignature.
        const PublicKey key = parsePublicKey(QString::fromLatin1(m_publisher.publicKey.toBase64()));
        QVERIFY(key.isValid());
        QCOMPARE(verifySignature(key, data, signature), verifies);
    }

    // A key can be refused in two ways: it fails to parse, or it carries the genuine bytes
    // together with a non-empty error. Both must reject a valid signature.
    void aRefusedKeyVerifiesNothing()
    {
        const QByteArray signature = m_publisher.signatureBase64(kControlFile);
        QVERIFY(!verifySignature(parsePublicKey(QString()), kControlFile, signature));
        // The bytes here are the publisher's real public key. Only the error text marks the key as
        // refused, and that alone must stop verification.
        PublicKey forged{m_publisher.publicKey, QStringLiteral("refused")};
        QVERIFY(!verifySignature(forged, kControlFile, signature));
    }

    // FIPS 180-2 examples; the million bytes cross many read blocks of the file digest.
    void digests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray()
                               << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << QByteArray("abc")
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
        QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                     << "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    }

    // Each vector is checked three ways: in memory by sha256Hex, read back from a file by
    // fileSha256Hex, and through fileMatchesDigest. The same path is reused for every row.
    void digests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, digest);
        QCOMPARE(sha256Hex(bytes), digest);

        const QString path = m_dir.filePath(QStringLiteral("release.bin"));
        QFile file(path);
        // Truncate matters because the path is shared: without it, a shorter vector would keep the
        // tail left by a longer one from an earlier row.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // write returns the number of bytes written. Comparing it with the size catches a short
        // write before the digest gets the blame.
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QCOMPARE(fileSha256Hex(path), digest);
        QVERIFY(fileMatchesDigest(path, digest));
    }

    // A path that cannot be read gives an empty string, not a digest. The match then fails against
    // an empty expected digest and against the digest of empty input, so a missing file never
    // passes as an empty one.
    void aFileThatCannotBeReadHasNoDigest()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.bin"));
        QCOMPARE(fileSha256Hex(missing), QString());
        QVERIFY(!fileMatchesDigest(missing, QString()));
        QVERIFY(!fileMatchesDigest(missing, sha256Hex(QByteArray())));
        // A directory has no digest either.
        QCOMPARE(fileSha256Hex(m_dir.path()), QString());
    }

    // A digest taken once must stop matching after the file changes. Here the change is a single
    // "\n" appended after "abc".
    void aChangedFileNoLongerMatches()
    {
        const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("abc");
        file.close();
        const QString digest = fileSha256Hex(path);
        QVERIFY(fileMatchesDigest(path, digest));
        // Append keeps "abc" at the start of the file, so the only difference is the added byte.
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n");
        file.close();
        QVERIFY(!fileMatchesDigest(path, digest));
    }

    // The written text is compared with the computed digest of "abc". Letter case and whitespace
    // around the text are ignored, but exactly 64 hex digits must remain.
    void digestComparison_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("matches");
        const QString abc =
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("same digest") << abc << true;
        QTest::newRow("upper case") << abc.toUpper() << true;
        QTest::newRow("blanks and line end around it") << " " + abc + "\r\n" << true;
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("  ") << false;
        QTest::newRow("last digit changed") << abc.chopped(1) + "e" << false;
        // The first 32 digits alone, a correct prefix, must not match.
        QTest::newRow("prefix only") << abc.left(32) << false;
        QTest::newRow("one digit short") << abc.chopped(1) << false;
        QTest::newRow("one digit more") << abc + "0" << false;
        QTest::newRow("blank inside") << abc.left(32) + " " + abc.mid(32) << false;
        QTest::newRow("sha256 of another file")
            << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") << false;
        // The same 32 bytes written as base64 (44 characters) are refused: only the hex form is
        // accepted.
        QTest::newRow("base64 instead of hex")
            << QString::fromLatin1(QByteArray::fromHex(abc.toLatin1()).toBase64()) << false;
    }

    // The first argument is the digest text as written, and the second is the digest computed from
    // the bytes.
    void digestComparison()
    {
        QFETCH(QString, written);
        QFETCH(bool, matches);
        QCOMPARE(digestMatches(written, sha256Hex("abc")), matches);
    }
};

// Builds main with a non-GUI application object, so the tests run without a display.
QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "TestUpdateSignature.moc"
