// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/DemoRelease.h"

#include "directory/CarnivalDirectory.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace {
// The release notes, served as demo-whatsnew.txt; the control file carries their SHA-256, so a
// change here reaches both the file and its digest at the next publish.
const QByteArray kNotes = "Signed demo update\n\n"
                          "- Puts signed-update.txt into the demo folder.\n"
                          "- Its control file is signed with the build's demo key and names the SHA-256 "
                          "digest of every file, so nothing of it is installed or run unless it is "
                          "exactly what was signed.\n";
// The content of the installed file; its SHA-256 and its byte sum both go into the control file,
// so the written file and the control file agree as long as both come from this constant.
const QByteArray kInstalledText =
    "This file came with a signed update of the Vorlix Pro demo.\n\n"
    "The update's control file was signed with the build's demo key (demo-key/demo.key) and gives this "
    "file's SHA-256 digest; the program checked both before it put the file here.\n";

// An empty result stands both for a file that cannot be opened and for an empty file; the caller
// treats either as a missing key.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file at path as it was.
bool writeFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// Lowercase hex of the 32-byte digest, 64 characters.
QByteArray sha256Hex(const QByteArray& bytes)
{
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()));
    return digest.toHex();
}

// The control file's "newchecksum": -1 plus every byte, as a signed 32-bit value.
qint32 byteSum(const QByteArray& bytes)
{
    // Starting at 0xFFFFFFFF is the "-1" and unsigned addition wraps: "AB" (65, 66) gives 64, then
    // 130. The cast back gives the signed value, so an empty input yields -1.
    quint32 sum = 0xFFFFFFFFu;
    for (char c : bytes)
        sum += quint8(c);
    return qint32(sum);
}

// The base64 of the detached signature, or empty when the secret key file is not one.
QByteArray signatureOf(const QByteArray& data, const QByteArray& secretKeyFileText)
{
    // The key file holds the secret key as base64; surrounding whitespace is trimmed, and any
    // non-base64 character or a length other than libsodium's secret-key size means it is not a
    // key.
    const auto decoded =
        QByteArray::fromBase64Encoding(secretKeyFileText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    // Signs exactly the bytes later written as vorlix.inf. A detached signature is always
    // crypto_sign_BYTES long, so its length output pointer is null.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char*>(decoded.decoded.constData()));
    return signature.toBase64();
}

// at is the URL prefix of the served folder, ending in a slash, so each file's URL is at followed
// by the file name.
QByteArray controlFile(const QByteArray& at)
{
    const QByteArray installed = DemoRelease::kInstalledFile.toUtf8();
    // The release names its version, newer than the program's: a signed release must.
    return "[update]\n"
           "version=" VORLIX_DEMO_RELEASE_VERSION "\n"
           "descr=A signed update of the demo: release notes and one file for the demo folder.\n"
           "localversion={APP}/" +
           installed + "\nnewchecksum=" + QByteArray::number(byteSum(kInstalledText)) +
           "\n[whatsnew]\nfile=" + at + "demo-whatsnew.txt\nsha256=" + sha256Hex(kNotes) +
           "\n[files]\ncount=1\n[file1]\nurl=" + at + installed + "\ndescr=About signed updates" +
           "\ntargetdir={APP}\nsha256=" + sha256Hex(kInstalledText) + "\n";
}
} // namespace

DemoRelease::Published DemoRelease::publish(CarnivalDirectory& directory, const QString& folder,
                                            const QString& keyFolder)
{
    // sodium_init returns 0, or 1 when already set up, so it may run at every publish; only a
    // negative value means failure.
    if (sodium_init() < 0)
        return {{}, {}, QStringLiteral("the signature library could not be started")};
    const QDir keys(keyFolder);
    const QByteArray publicKey = readFile(keys.filePath(QStringLiteral("demo.pub"))).trimmed();
    const QString secretPath = keys.filePath(QStringLiteral("demo.key"));
    // The secret key is only checked for existence here; signatureOf checks its content.
    if (publicKey.isEmpty() || !QFile::exists(secretPath))
        return {{}, {}, QStringLiteral("no demo key in %1 (the build makes it)").arg(keyFolder)};

    // baseUrl() is empty while the directory is not running, so this must run after start() for
    // the control file to name a reachable address.
    const QString at = directory.baseUrl() + QStringLiteral("/21214/updates/");
    const QByteArray control = controlFile(at.toUtf8());
    const QByteArray signature = signatureOf(control, readFile(secretPath));
    if (signature.isEmpty())
        return {{}, {}, secretPath + QStringLiteral(" is not a secret key")};

    const QDir release(folder);
    // Files are written in this order and the chain stops at the first failure, leaving the ones
    // already written; the signature comes last, with a trailing newline, and covers control byte
    // for byte.
    const bool written = QDir().mkpath(folder) &&
                         writeFile(release.filePath(QStringLiteral("demo-whatsnew.txt")), kNotes) &&
                         writeFile(release.filePath(kInstalledFile), kInstalledText) &&
                         writeFile(release.filePath(QStringLiteral("vorlix.inf")), control) &&
                         writeFile(release.filePath(QStringLiteral("vorlix.inf.sig")), signature + '\n');
    if (!written)
        return {{}, {}, QStringLiteral("the release could not be written into ") + folder};
    // The folder is served only once every file is in place.
    directory.setUpdatesFolder(folder);
    // The public key goes back as the trimmed text of demo.pub, for the program to check the
    // signature with.
    return {at + QStringLiteral("vorlix.inf"), QString::fromLatin1(publicKey), {}};
}
