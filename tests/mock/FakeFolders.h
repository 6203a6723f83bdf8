// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Folders.h"

#include <QStringList>

/// Folders as a test sets them.
class FakeFolders final : public Folders
{
public:
    // Each folder is returned exactly as the test set it, and is empty when the test set none.
    QString temp() const override { return tempFolder; }
    QString documents() const override { return documentsFolder; }
    QString current() const override { return currentFolder; }
    QString windows() const override { return windowsFolder; }
    QString system() const override { return systemFolder; }
    QString programFiles() const override { return programFilesFolder; }
    QString program() const override { return programFolder; }
    QString configuration() const override { return configurationFolder; }
    // The match is an exact string comparison, so a read-only folder spelled differently, for
    // instance with a trailing slash, counts as writable.
    bool isWritable(const QString& folder) const override { return !readOnlyFolders.contains(folder); }

    QString tempFolder;
    QString documentsFolder;
    QString currentFolder;
    QString windowsFolder;
    QString systemFolder;
    QString programFilesFolder;
    QString programFolder;
    QString configurationFolder;
    QStringList readOnlyFolders; // every other folder is writable
};
