// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class Folders;

/// Where the program keeps "sel.dat" and where its list dialogs start. A program whose own folder
/// the user can write (a build folder, an unpacked archive) works in the current folder. An
/// installed one writes neither into its own folder nor wherever it was started from: "sel.dat"
/// lives in the user's configuration folder, and the dialogs start in the folder last used, at
/// first the documents folder.
class FileLocations final
{
public:
    explicit FileLocations(const Folders& folders);

    /// Whether the program's own folder is out of the user's reach.
    bool installed() const;
    /// The folder of "sel.dat", where its bare list names are looked for too.
    QString stateFolder() const;
    /// Where the open and save dialogs for lists start.
    QString dialogFolder() const;
    /// Remembers the folder of a file chosen in a list dialog, for the next dialog and run.
    void rememberDialogFolder(const QString& chosenFile);

    /// The lists opened or saved last, newest first (File > Open Recent).
    QStringList recentLists() const;
    /// Puts a list first among the recent ones; forget takes one out (a file gone since).
    void rememberRecentList(const QString& path);
    void forgetRecentList(const QString& path);
    static constexpr int kRecentLists = 8;

    /// The user's settings of the program (the list dialogs' folder, the recent lists, the
    /// window's place), in the configuration folder.
    QString settingsFile() const;

private:
    void writeRecentLists(const QStringList& paths);

    const Folders& m_folders;
};
