// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <utility>

struct UpdateFileEntry;

class UpdateEngine;

/// The release half of the update engine: the release notes and the end-user agreement, the
/// control file's actions before and after downloading, and the download of the file list with
/// every file put in place. Works on the engine's connection, control file and state.
class ReleaseInstaller final
{
    Q_DECLARE_TR_FUNCTIONS(ReleaseInstaller)

public:
    explicit ReleaseInstaller(UpdateEngine& engine) : m_engine(engine) {}

    /// The lines of the release notes ("file" of section "whatsnew"); empty when none arrived or,
    /// when updates are signed, when the file does not match the section's "sha256".
    QStringList fetchWhatsNewText();
    /// The lines of the end-user agreement ("file" of section "eula"); empty as for the notes.
    QStringList fetchAgreementText();
    /// Section "action" before downloading: "msg", "htmldlg", "runbefore", "showURL", "query".
    /// False when the user declined the question; AppUpdate is then cleared.
    bool runPreDownloadActions();
    /// Fetches every file of the engine's FileList, checks them all, and only then puts them in
    /// place as one switch of the program folder; when the release brings the program's own files,
    /// its other files are handed to the updater with them instead. A target outside the program
    /// folder, a file that fails, or one that does not match the size, checksum or (when updates
    /// are signed) digest the control file gives for it refuses the whole release: nothing is put
    /// in place, the downloads are deleted, AppUpdate is cleared, the file and the reason are
    /// logged and shown, and the result is false.
    bool downloadFileList();
    /// The first file of FileList whose target lies outside the program folder (the current
    /// folder) once macros, "..", and links are resolved, with the reason; empty when none does.
    QString targetOutsideProgramFolder() const;
    /// Starts "runafter" unless the engine's Cancelled is set; false when it is set.
    bool runPostDownloadActions();

    /// Opens a command of the control file. An executable file named by the whole text is started
    /// without parameters; a text of several parts, split as the updater splits its command line
    /// ("setup.exe /S"), starts its first part (a file, or a program on the search path) with the
    /// rest as parameters; a single part goes to the desktop's default handler. A failure is
    /// logged and shown.
    void startCommand(const QString& command);

    /// The text of a downloaded notes file as lines: a byte-order mark selects UTF-8 or UTF-16,
    /// otherwise the bytes are read as list files are.
    static QStringList readTextLines(const QString& path);

    /// A text both logged and shown: the log stays English, the user reads the user's language.
    struct Report
    {
        QString logged;
        QString shown;
        bool isEmpty() const { return logged.isEmpty(); }
    };

private:
    QStringList fetchTextFile(const QString& section);
    Report mismatchOf(const UpdateFileEntry& file, const QString& path) const;
    bool refuseRelease(const Report& reason, const QStringList& arrived);
    /// Each returns why the files could not be switched or handed over; empty when they were.
    Report switchIntoPlace(const QList<std::pair<QString, QString>>& files);
    Report handToUpdater(const QList<std::pair<QString, QString>>& files);
    bool failFile(const QString& temporary);
    void startProgram(const QString& command, const QString& program, const QStringList& arguments);
    void reportStartFailure(const Report& text);

    UpdateEngine& m_engine;
};
