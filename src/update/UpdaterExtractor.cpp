// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdaterExtractor.h"

#include "updater/FilePlacer.h"
#include "updater/SzddExpander.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The fixed name of the compressed copy; the expanded file's name comes from it and the character
// stored in the SZDD header.
const QString kCompressedName = QStringLiteral("wusetup.ex_");

// Throws with the path and Qt's error text if the resource cannot be opened.
QByteArray readResource(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdaterExtractError(
            QCoreApplication::translate("UpdaterExtractor", "The updater %1 cannot be read: %2")
                .arg(resource, file.errorString())
                .toStdString());
    return file.readAll();
}

// Truncates any existing file. Throws if opening fails, the write is short or the flush fails.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size() ||
        !file.flush())
        throw UpdaterExtractError(QCoreApplication::translate("UpdaterExtractor", "I/O error writing %1: %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString())
                                      .toStdString());
}

// The header is read before anything is written to the target. FilePlacer::place gets the final
// path, mode 0755 and a callback that expands into the temporary path it is given; an error it
// reports is thrown with the native form of the target path.
QString expandUpdater(const QString& folder, const QString& compressedPath)
{
    const std::string compressed = QFile::encodeName(compressedPath).toStdString();
    const auto header = updater::SzddExpander::readHeader(compressed);
    if (!header)
        throw UpdaterExtractError(
            QCoreApplication::translate("UpdaterExtractor", "The embedded updater is not in SZDD form")
                .toStdString());
    const QString name = QFile::decodeName(
        updater::SzddExpander::expandedName(kCompressedName.toStdString(), header->missingChar).c_str());
    const QString target = QDir(folder).filePath(name);
    std::string error;
    const bool placed = updater::FilePlacer::place(
        QFile::encodeName(target).toStdString(),
        [&compressed](const std::string& temporary, std::string& reason) {
            return updater::SzddExpander::expand(compressed, temporary, reason);
        },
        0755, error);
    if (!placed)
        throw UpdaterExtractError(
            QCoreApplication::translate("UpdaterExtractor", "I/O error expanding the updater to %1: %2")
                .arg(QDir::toNativeSeparators(target), QString::fromStdString(error))
                .toStdString());
    return target;
}

// Adds execute for everyone, and read and write for the owner, to the current permissions. The
// result is not checked.
void makeExecutable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString UpdaterExtractor::extractUpdater(const QString& folder, const QString& resource)
{
    // The resource lives in a static library: referencing its initializer links it in.
    Q_INIT_RESOURCE(updater_resource);
    const QByteArray content = readResource(resource);
    const QString compressedPath = QDir(folder).filePath(kCompressedName);
    writeFile(compressedPath, content);
    QString target;
    // The compressed copy is deleted whether the expansion succeeds or fails, and the original
    // exception is thrown again unchanged.
    try {
        target = expandUpdater(folder, compressedPath);
    } catch (...) {
        QFile::remove(compressedPath);
        throw;
    }
    QFile::remove(compressedPath);
    makeExecutable(target);
    return target;
}
