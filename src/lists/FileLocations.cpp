// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/FileLocations.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// These keys live in the settings file under the ListDialogs group.
const QString kLastFolderKey = QStringLiteral("ListDialogs/lastFolder");
const QString kRecentKey = QStringLiteral("ListDialogs/recentLists");
} // namespace

FileLocations::FileLocations(const Folders& folders) : m_folders(folders) {}

bool FileLocations::installed() const
{
    // The program counts as installed when its own folder cannot be written.
    return !m_folders.isWritable(m_folders.program());
}

QString FileLocations::stateFolder() const
{
    return installed() ? m_folders.configuration() : m_folders.current();
}

QString FileLocations::settingsFile() const
{
    return QDir(m_folders.configuration()).filePath(QStringLiteral("settings.ini"));
}

QString FileLocations::dialogFolder() const
{
    // When not installed, dialogs start in the current folder and the settings are never read.
    if (!installed())
        return m_folders.current();
    const QString last = QSettings(settingsFile(), QSettings::IniFormat).value(kLastFolderKey).toString();
    // A folder removed or unmounted since is no place to start.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : m_folders.documents();
}

void FileLocations::rememberDialogFolder(const QString& chosenFile)
{
    // Only an installed program records the dialog folder.
    if (!installed())
        return;
    // The configuration folder is created first so that QSettings has a place to write the file.
    QDir().mkpath(m_folders.configuration());
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(kLastFolderKey, QFileInfo(chosenFile).absolutePath());
}

QStringList FileLocations::recentLists() const
{
    return QSettings(settingsFile(), QSettings::IniFormat).value(kRecentKey).toStringList();
}

void FileLocations::rememberRecentList(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentLists();
    // Removing the path before prepending it moves a duplicate to the front, and mid keeps the
    // newest eight: reopening the fifth entry of eight makes it first and shifts the first four
    // down one place.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    writeRecentLists(paths.mid(0, kRecentLists));
}

void FileLocations::forgetRecentList(const QString& path)
{
    QStringList paths = recentLists();
    // The list is written back only when the path was in it.
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeRecentLists(paths);
}

void FileLocations::writeRecentLists(const QStringList& paths)
{
    // When there is no configuration folder, no recent lists are written.
    if (m_folders.configuration().isEmpty())
        return;
    QDir().mkpath(m_folders.configuration());
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(kRecentKey, paths);
}
