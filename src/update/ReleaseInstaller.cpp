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
const QString kAction = QStringLiteral("action");
const QString kTitle = QStringLiteral("Vorlix Pro");
// The list of the release's other files that the updater puts in place with the program's own.
const QString kHandedFiles = QStringLiteral("vorlix-release.inf");

/// The control file writes a line break as the two characters backslash and n.
QString withLineBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

bool isKeptForUpdater(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toUpper();
    return suffix == QLatin1String("CAB") || suffix == QLatin1String("PAT");
}

/// An executable file by its path, or a program name found on the search path; empty when none.
QString executableNamed(const QString& name)
{
    const QFileInfo file(name);
    if (file.isFile() && file.isExecutable())
        return file.absoluteFilePath();
    if (name.contains(u'/'))
        return {};
    return QStandardPaths::findExecutable(name);
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
} // namespace

QStringList ReleaseInstaller::ReadTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ListText::splitLines(ListText::decode(file.readAll()));
}

QStringList ReleaseInstaller::fetchTextFile(const QString& section)
{
    const IniFile ini = m_engine.ControlFile();
    const QString address = ini.ReadString(section, QStringLiteral("file"));
    if (address.isEmpty() || !m_engine.DownloadToFolder(address, m_engine.TempFolder()))
        return {};
    const QString path = m_engine.TempFolder() + FileNameFromURL(address);
    const QStringList lines =
        m_engine.FileMatchesSignedDigest(path, ini.ReadString(section, QStringLiteral("sha256")))
            ? ReadTextLines(path)
            : QStringList();
    QFile::remove(path);
    return lines;
}

QStringList ReleaseInstaller::FetchWhatsNewText()
{
    return fetchTextFile(QStringLiteral("whatsnew"));
}

QStringList ReleaseInstaller::FetchAgreementText()
{
    return fetchTextFile(QStringLiteral("eula"));
}

bool ReleaseInstaller::RunPreDownloadActions()
{
    const IniFile ini = m_engine.ControlFile();
    Desktop& desktop = m_engine.desktop();
    const auto expanded = [&](const char* key) {
        return m_engine.ExpandFolderMacros(ini.ReadString(kAction, QLatin1String(key)));
    };

    const QString message = withLineBreaks(ini.ReadString(kAction, QStringLiteral("msg")));
    if (!message.isEmpty())
        desktop.showMessage(message);
    const QString page = expanded("htmldlg");
    if (!page.isEmpty())
        desktop.showHtmlDialog(page);
    const QString before = expanded("runbefore");
    if (!before.isEmpty())
        StartCommand(before);
    const QString address = expanded("showURL");
    if (!address.isEmpty())
        desktop.openDocument(address);
    const QString question = withLineBreaks(ini.ReadString(kAction, QStringLiteral("query")));
    if (!question.isEmpty() && !desktop.askYesNo(kTitle, question, Desktop::Icon::Information)) {
        m_engine.AppUpdate = false;
        return false;
    }
    return true;
}

bool ReleaseInstaller::DownloadFileList()
{
    UpdateFileList& list = m_engine.FileList;
    const QString outside = TargetOutsideProgramFolder();
    if (!outside.isEmpty())
        return refuseRelease(outside, {});
    // Every file arrives and is checked before any is put in place: one that fails refuses them all.
    const QString temp = m_engine.TempFolder();
    QStringList arrived;
    for (int i = 0; i < list.count(); ++i) {
        list.DownloadIndex = i;
        const UpdateFileEntry& file = list.items[i];
        const QString name = FileNameFromURL(file.URL);
        const QString downloaded = temp + name;
        if (!m_engine.DownloadToFolder(file.URL, temp))
            return refuseRelease({}, arrived);
        arrived.append(downloaded);
        const QString mismatch = mismatchOf(file, downloaded);
        if (!mismatch.isEmpty())
            return refuseRelease(QStringLiteral("\"%1\" %2").arg(name, mismatch), arrived);
    }

    QList<std::pair<QString, QString>> placed; // downloaded file, target
    for (const UpdateFileEntry& file : std::as_const(list.items)) {
        const QString name = FileNameFromURL(file.URL);
        if (m_engine.AppComponents.toUpper().contains(name.toUpper()))
            m_engine.ComponentDownloaded = true;
        else if (!isKeptForUpdater(name) && !file.TargetDir.isEmpty())
            placed.append({temp + name, file.TargetDir + name});
    }
    // With the program's own files in the release, the updater switches the other files together
    // with them once the program has ended, so that new data never meets an old program.
    const QString failure = m_engine.RestartNeeded() ? handToUpdater(placed) : switchIntoPlace(placed);
    if (!failure.isEmpty())
        return refuseRelease(failure, arrived);
    m_engine.RememberInstalledSerial();
    return true;
}

QString ReleaseInstaller::TargetOutsideProgramFolder() const
{
    const std::string folder = nativePath(m_engine.folders().current());
    for (const UpdateFileEntry& file : std::as_const(m_engine.FileList.items)) {
        if (file.TargetDir.isEmpty())
            continue;
        const QString name = FileNameFromURL(file.URL);
        std::string error;
        if (updater::ReleaseSwitch::ResolveInside(folder, nativePath(file.TargetDir + name), error).empty())
            return QStringLiteral("\"%1\": %2")
                .arg(name, QFile::decodeName(QByteArray::fromStdString(error)));
    }
    return {};
}

QString ReleaseInstaller::mismatchOf(const UpdateFileEntry& file, const QString& path) const
{
    const qint64 size = QFileInfo(path).size();
    if (file.NewSize > 0 && size != file.NewSize)
        return QStringLiteral("has %1 bytes, not the %2 the update information gives")
            .arg(size)
            .arg(file.NewSize);
    if (file.NewCheckSum != -1 && FileByteSum(path) != file.NewCheckSum)
        return QStringLiteral("does not match the checksum the update information gives");
    if (!m_engine.FileMatchesSignedDigest(path, file.Sha256))
        return file.Sha256.isEmpty()
                   ? QStringLiteral("has no SHA-256 digest in the signed update information")
                   : QStringLiteral("does not match its signed SHA-256 digest");
    return {};
}

bool ReleaseInstaller::refuseRelease(const QString& reason, const QStringList& arrived)
{
    for (const QString& path : arrived)
        failFile(path);
    m_engine.AppUpdate = false;
    m_engine.ComponentDownloaded = false;
    if (!reason.isEmpty()) {
        const QString text = QStringLiteral("The update was refused: %1. Nothing was installed.").arg(reason);
        m_engine.AppendLogLine(text);
        m_engine.desktop().showMessage(text);
    }
    return false;
}

QString ReleaseInstaller::switchIntoPlace(const QList<std::pair<QString, QString>>& files)
{
    if (files.isEmpty())
        return {};
    updater::ReleaseSwitch release(nativePath(m_engine.folders().current()));
    std::string error;
    bool switched = release.Begin(error);
    for (const auto& [downloaded, target] : files)
        switched = switched && release.Add(nativePath(downloaded), nativePath(target), error);
    switched = switched && release.Commit(error);
    if (!switched)
        return QFile::decodeName(QByteArray::fromStdString(error));
    for (const auto& file : files)
        failFile(file.first);
    return {};
}

QString ReleaseInstaller::handToUpdater(const QList<std::pair<QString, QString>>& files)
{
    if (files.isEmpty())
        return {};
    const QDir program(m_engine.folders().current());
    QByteArray list = "[FILES]\r\nCOUNT=" + QByteArray::number(files.size()) + "\r\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const QFileInfo target(files[i].second);
        const QByteArray name = QFile::encodeName(target.fileName());
        const QByteArray folder =
            "{APP}/" + QFile::encodeName(program.relativeFilePath(target.absolutePath()));
        // The updater reads no more of a value than this; a cut one would name another file.
        const auto longest = qsizetype(updater::ComponentInstaller::kMaxValueLength);
        if (name.size() > longest || folder.size() > longest)
            return QStringLiteral("\"%1\": its name or folder is longer than the updater reads (%2 bytes)")
                .arg(target.fileName())
                .arg(longest);
        list += "FILE" + n + "=" + name + "\r\nTARGET" + n + "=" + folder + "\r\n";
    }
    QSaveFile file(m_engine.TempFolder() + kHandedFiles);
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size() || !file.commit())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(file.fileName(), file.errorString());
    m_engine.AppComponents += u' ' + kHandedFiles;
    return {};
}

bool ReleaseInstaller::failFile(const QString& temporary)
{
    if (QFile::remove(temporary) || !QFileInfo::exists(temporary))
        return true;
    m_engine.AppendLogLine(QStringLiteral("Unable to delete file ") + temporary);
    return false;
}

bool ReleaseInstaller::RunPostDownloadActions()
{
    if (m_engine.Cancelled)
        return false;
    const QString after =
        m_engine.ExpandFolderMacros(m_engine.ControlFile().ReadString(kAction, QStringLiteral("runafter")));
    if (!after.isEmpty())
        StartCommand(after);
    return true;
}

void ReleaseInstaller::StartCommand(const QString& command)
{
    const QFileInfo whole(command);
    if (whole.isFile() && whole.isExecutable()) {
        startProgram(command, whole.absoluteFilePath(), {});
        return;
    }
    const std::vector<std::string> parts = updater::UpdaterCommandLine::Split(command.toStdString());
    if (parts.size() < 2 || whole.exists()) {
        // A document or an address: the desktop's handler opens it.
        if (!m_engine.desktop().openDocument(command))
            reportStartFailure(QStringLiteral("Unable to open \"%1\".").arg(command));
        return;
    }
    const QString name = QString::fromStdString(parts.front());
    const QString program = executableNamed(name);
    if (program.isEmpty()) {
        reportStartFailure(
            QStringLiteral("Unable to start \"%1\": the program \"%2\" was not found.").arg(command, name));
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
    if (!StartProgramDetached(program, arguments, QFileInfo(program).absolutePath()))
        reportStartFailure(QStringLiteral("Unable to start \"%1\".").arg(command));
}

void ReleaseInstaller::reportStartFailure(const QString& text)
{
    m_engine.AppendLogLine(text);
    m_engine.desktop().showMessage(text);
}
