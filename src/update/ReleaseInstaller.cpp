// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/ReleaseInstaller.h"

#include "lists/ListText.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "update/UpdateEngine.h"
#include "update/UpdateRules.h"

#include "platform/Process.h"
#include "updater/ComponentInstaller.h"
#include "updater/ReleaseSwitch.h"
#include "updater/UpdaterCommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// The control file's section that holds the actions run before and after the download.
const QString kAction = QStringLiteral("action");
const QString kTitle = QStringLiteral("Vorlix Pro");
// The list of the release's other files that the updater puts in place with the program's own.
const QString kHandedFiles = QStringLiteral("vorlix-release.inf");

/// The control file writes a line break as the two characters backslash and n.
QString withLineBreaks(QString text)
{
    // Example: the control text "Line one\nLine two", with a real backslash, becomes two lines.
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// A text marked with QT_TRANSLATE_NOOP, English for the log and translated for the user.
template <typename... Args> ReleaseInstaller::Report report(const char* source, const Args&... args)
{
    // With no arguments, arg is never called; with them, the same arguments go into both texts, so
    // the log and the message say the same thing.
    if constexpr (sizeof...(Args) == 0)
        return {QString::fromLatin1(source), ReleaseInstaller::tr(source)};
    else
        return {QString::fromLatin1(source).arg(args...), ReleaseInstaller::tr(source).arg(args...)};
}

bool isKeptForUpdater(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toUpper();
    // Files with these suffixes, in any letter case, are never put in place by downloadFileList.
    return suffix == QLatin1String("CAB") || suffix == QLatin1String("PAT");
}

/// An executable file by its path, or a program name found on the search path; empty when none.
QString executableNamed(const QString& name)
{
    const QFileInfo file(name);
    if (file.isFile() && file.isExecutable())
        return file.absoluteFilePath();
    // A name with a "/" that is not an executable file is not looked up on the search path.
    if (name.contains(u'/'))
        return {};
    return QStandardPaths::findExecutable(name);
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
} // namespace

QStringList ReleaseInstaller::readTextLines(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty list, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ListText::splitLines(ListText::decode(file.readAll()));
}

QStringList ReleaseInstaller::fetchTextFile(const QString& section)
{
    const IniFile ini = m_engine.controlFile();
    const QString address = ini.readString(section, QStringLiteral("file"));
    // Every failure, whether there is no address, no download or no digest match, gives an empty
    // list, so callers cannot tell a missing text from a refused one.
    if (address.isEmpty() || !m_engine.downloadToFolder(address, m_engine.tempFolder()))
        return {};
    const QString path = m_engine.tempFolder() + fileNameFromUrl(address);
    const QStringList lines =
        m_engine.fileMatchesSignedDigest(path, ini.readString(section, QStringLiteral("sha256")))
            ? readTextLines(path)
            : QStringList();
    // Removed whether or not the digest matched, so nothing unchecked stays in the temp folder.
    QFile::remove(path);
    return lines;
}

QStringList ReleaseInstaller::fetchWhatsNewText()
{
    return fetchTextFile(QStringLiteral("whatsnew"));
}

QStringList ReleaseInstaller::fetchAgreementText()
{
    return fetchTextFile(QStringLiteral("eula"));
}

bool ReleaseInstaller::runPreDownloadActions()
{
    const IniFile ini = m_engine.controlFile();
    Desktop& desktop = m_engine.desktop();
    // msg and query are shown as written; only the texts that name files, commands or addresses
    // have their folder macros expanded.
    const auto expanded = [&](const char* key) {
        return m_engine.expandFolderMacros(ini.readString(kAction, QLatin1String(key)));
    };

    const QString message = withLineBreaks(ini.readString(kAction, QStringLiteral("msg")));
    if (!message.isEmpty())
        desktop.showMessage(message);
    const QString page = expanded("htmldlg");
    if (!page.isEmpty())
        desktop.showHtmlDialog(page);
    const QString before = expanded("runbefore");
    if (!before.isEmpty())
        startCommand(before);
    const QString address = expanded("showURL");
    if (!address.isEmpty())
        desktop.openDocument(address);
    const QString question = withLineBreaks(ini.readString(kAction, QStringLiteral("query")));
    // The question comes last, so the message, dialog, runbefore command and address have all run
    // even when the user declines; declining turns the application update off.
    if (!question.isEmpty() && !desktop.askYesNo(kTitle, question, Desktop::Icon::Information)) {
        m_engine.setAppUpdate(false);
        return false;
    }
    return true;
}

bool ReleaseInstaller::downloadFileList()
{
    UpdateFileList& list = m_engine.fileList();
    // All targets are checked before anything downloads, so a release with one target outside the
    // program folder fetches nothing.
    const QString outside = targetOutsideProgramFolder();
    if (!outside.isEmpty())
        return refuseRelease({outside, outside}, {});
    // Every file arrives and is checked before any is put in place: one that fails refuses them all.
    const QString temp = m_engine.tempFolder();
    QStringList arrived;
    for (int i = 0; i < list.count(); ++i) {
        list.DownloadIndex = i;
        const UpdateFileEntry& file = list.items[i];
        const QString name = fileNameFromUrl(file.URL);
        const QString downloaded = temp + name;
        // A failed download gives an empty reason, so refuseRelease logs and shows nothing of its
        // own, but it still deletes the files that arrived before.
        if (!m_engine.downloadToFolder(file.URL, temp))
            return refuseRelease({}, arrived);
        // Listed before the check, so a file that fails the check is deleted with the rest.
        arrived.append(downloaded);
        const Report mismatch = mismatchOf(file, downloaded);
        if (!mismatch.isEmpty()) {
            const QString named = QStringLiteral("\"%1\" %2");
            return refuseRelease({named.arg(name, mismatch.logged), named.arg(name, mismatch.shown)},
                                 arrived);
        }
    }

    QList<std::pair<QString, QString>> placed; // downloaded file, target
    for (const UpdateFileEntry& file : std::as_const(list.items)) {
        const QString name = fileNameFromUrl(file.URL);
        // A file counts as a component when its name appears anywhere in the component names, in
        // either letter case; such files, CAB and PAT files and entries without a target folder
        // are not placed.
        if (m_engine.appComponents().toUpper().contains(name.toUpper()))
            m_engine.setComponentDownloaded(true);
        else if (!isKeptForUpdater(name) && !file.TargetDir.isEmpty())
            placed.append({temp + name, file.TargetDir + name});
    }
    // With the program's own files in the release, the updater switches the other files together
    // with them once the program has ended, so that new data never meets an old program.
    const Report failure = m_engine.isRestartNeeded() ? handToUpdater(placed) : switchIntoPlace(placed);
    if (!failure.isEmpty())
        return refuseRelease(failure, arrived);
    // Reached only when every file arrived, matched, and was switched in or handed over.
    m_engine.rememberInstalledSerial();
    return true;
}

QString ReleaseInstaller::targetOutsideProgramFolder() const
{
    // Checks only entries with a target folder; the first target that resolveInside rejects gives
    // its name and the reason.
    const std::string folder = nativePath(m_engine.folders().current());
    for (const UpdateFileEntry& file : std::as_const(m_engine.fileList().items)) {
        if (file.TargetDir.isEmpty())
            continue;
        const QString name = fileNameFromUrl(file.URL);
        std::string error;
        if (updater::ReleaseSwitch::resolveInside(folder, nativePath(file.TargetDir + name), error).empty())
            return QStringLiteral("\"%1\": %2")
                .arg(name, QFile::decodeName(QByteArray::fromStdString(error)));
    }
    return {};
}

ReleaseInstaller::Report ReleaseInstaller::mismatchOf(const UpdateFileEntry& file, const QString& path) const
{
    const qint64 size = QFileInfo(path).size();
    // Checks run in order and the first failure is returned; a size of 0 or less and a checksum of
    // -1 are not checked.
    if (file.NewSize > 0 && size != file.NewSize)
        return report(
            QT_TRANSLATE_NOOP("ReleaseInstaller", "has %1 bytes, not the %2 the update information gives"),
            QString::number(size), QString::number(file.NewSize));
    if (file.NewCheckSum != -1 && fileByteSum(path) != file.NewCheckSum)
        return report(QT_TRANSLATE_NOOP("ReleaseInstaller",
                                        "does not match the checksum the update information gives"));
    // The signed digest is always checked; a missing one gets its own message.
    if (!m_engine.fileMatchesSignedDigest(path, file.Sha256))
        return file.Sha256.isEmpty()
                   ? report(QT_TRANSLATE_NOOP("ReleaseInstaller",
                                              "has no SHA-256 digest in the signed update information"))
                   : report(
                         QT_TRANSLATE_NOOP("ReleaseInstaller", "does not match its signed SHA-256 digest"));
    return {};
}

// Always returns false, so callers can return its result directly. Every arrived file is deleted
// and both update flags are cleared before the reason is logged in English and shown translated.
bool ReleaseInstaller::refuseRelease(const Report& reason, const QStringList& arrived)
{
    for (const QString& path : arrived)
        failFile(path);
    m_engine.setAppUpdate(false);
    m_engine.setComponentDownloaded(false);
    if (!reason.isEmpty()) {
        const char* text =
            QT_TRANSLATE_NOOP("ReleaseInstaller", "The update was refused: %1. Nothing was installed.");
        m_engine.appendLogLine(QString::fromLatin1(text).arg(reason.logged));
        m_engine.showMessage(tr(text).arg(reason.shown));
    }
    return false;
}

ReleaseInstaller::Report ReleaseInstaller::switchIntoPlace(const QList<std::pair<QString, QString>>& files)
{
    if (files.isEmpty())
        return {};
    // begin, every add and commit run in order; the chained "&&" stops at the first step that
    // fails, and error then holds that step's message.
    updater::ReleaseSwitch release(nativePath(m_engine.folders().current()));
    std::string error;
    bool switched = release.begin(error);
    for (const auto& [downloaded, target] : files)
        switched = switched && release.add(nativePath(downloaded), nativePath(target), error);
    switched = switched && release.commit(error);
    if (!switched) {
        const QString reason = QFile::decodeName(QByteArray::fromStdString(error));
        return {reason, reason};
    }
    // failFile also counts a file that is already gone as removed, so a file the switch has moved
    // away logs nothing.
    for (const auto& file : files)
        failFile(file.first);
    return {};
}

ReleaseInstaller::Report ReleaseInstaller::handToUpdater(const QList<std::pair<QString, QString>>& files)
{
    if (files.isEmpty())
        return {};
    const QDir program(m_engine.folders().current());
    // The list has INI form: COUNT, then FILEn and TARGETn numbered from 1, each target given as
    // "{APP}/" plus its folder relative to the program folder.
    QByteArray list = "[FILES]\r\nCOUNT=" + QByteArray::number(files.size()) + "\r\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const QFileInfo target(files[i].second);
        const QByteArray name = QFile::encodeName(target.fileName());
        const QByteArray folder =
            "{APP}/" + QFile::encodeName(program.relativeFilePath(target.absolutePath()));
        // The updater reads no more of a value than this; a cut one would name another file.
        const auto longest = qsizetype(updater::ComponentInstaller::kMaxValueLength);
        // One name or folder that is too long refuses the whole handover before anything is
        // written.
        if (name.size() > longest || folder.size() > longest)
            return report(
                QT_TRANSLATE_NOOP("ReleaseInstaller",
                                  "\"%1\": its name or folder is longer than the updater reads (%2 bytes)"),
                target.fileName(), QString::number(longest));
        list += "FILE" + n + "=" + name + "\r\nTARGET" + n + "=" + folder + "\r\n";
    }
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write never
    // leaves a partial list under the final name.
    QSaveFile file(m_engine.tempFolder() + kHandedFiles);
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size() || !file.commit())
        return report(QT_TRANSLATE_NOOP("ReleaseInstaller", "\"%1\" cannot be written: %2"), file.fileName(),
                      file.errorString());
    // The list's file name joins the component names, separated by a space.
    m_engine.setAppComponents(m_engine.appComponents() + u' ' + kHandedFiles);
    return {};
}

bool ReleaseInstaller::failFile(const QString& temporary)
{
    // A file that is already gone counts as removed; only a file that still exists after removal
    // is logged and gives false.
    if (QFile::remove(temporary) || !QFileInfo::exists(temporary))
        return true;
    m_engine.appendLogLine(QStringLiteral("Unable to delete file ") + temporary);
    return false;
}

bool ReleaseInstaller::runPostDownloadActions()
{
    // A cancelled update runs no runafter command.
    if (m_engine.isCancelled())
        return false;
    const QString after =
        m_engine.expandFolderMacros(m_engine.controlFile().readString(kAction, QStringLiteral("runafter")));
    if (!after.isEmpty())
        startCommand(after);
    return true;
}

void ReleaseInstaller::startCommand(const QString& command)
{
    // Order of tries: the whole text as an executable file; then, after splitting, a single part
    // or an existing path goes to the desktop; else the first part is the program and the rest its
    // arguments. Example: "editor notes.txt" starts editor from the search path with the argument
    // notes.txt.
    const QFileInfo whole(command);
    if (whole.isFile() && whole.isExecutable()) {
        startProgram(command, whole.absoluteFilePath(), {});
        return;
    }
    const std::vector<std::string> parts = updater::UpdaterCommandLine::split(command.toStdString());
    // An existing non-executable path with spaces, such as "My Notes.txt", splits into two parts
    // but still opens as a document.
    if (parts.size() < 2 || whole.exists()) {
        // A document or an address: the desktop's handler opens it.
        if (!m_engine.desktop().openDocument(command))
            reportStartFailure(
                report(QT_TRANSLATE_NOOP("ReleaseInstaller", "Unable to open \"%1\"."), command));
        return;
    }
    const QString name = QString::fromStdString(parts.front());
    const QString program = executableNamed(name);
    if (program.isEmpty()) {
        reportStartFailure(
            report(QT_TRANSLATE_NOOP("ReleaseInstaller",
                                     "Unable to start \"%1\": the program \"%2\" was not found."),
                   command, name));
        return;
    }
    QStringList arguments;
    for (auto part = parts.begin() + 1; part != parts.end(); ++part)
        arguments.append(QString::fromStdString(*part));
    startProgram(command, program, arguments);
}

void ReleaseInstaller::startProgram(const QString& command, const QString& program,
                                    const QStringList& arguments)
{
    // The program starts in its own folder and runs on independently of this one.
    if (!startProgramDetached(program, arguments, QFileInfo(program).absolutePath()))
        reportStartFailure(report(QT_TRANSLATE_NOOP("ReleaseInstaller", "Unable to start \"%1\"."), command));
}

void ReleaseInstaller::reportStartFailure(const Report& text)
{
    // The log gets the English text and the user the translated one.
    m_engine.appendLogLine(text.logged);
    m_engine.showMessage(text.shown);
}
