// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdaterHandoff.h"

#include <QDir>
#include <QSaveFile>

const QString UpdaterHandoff::kConfigFileName = QStringLiteral("WUPDATE.INI");

namespace {

// Accepts either '/' or the native separator as the ending, so a folder is never given two
// separators.
QString withSeparator(const QString& folder)
{
    return folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// The updater splits its command line at blanks and tabs outside double quotes.
QString quotedWhenSplit(const QString& text)
{
    return text.contains(u' ') || text.contains(u'\t') ? u'"' + text + u'"' : text;
}

} // namespace

// For example, with id 42, logging off, folder "/opt/my app", name "run", parameters " ", temp
// folder "/tmp/u/" and components "core", on a platform whose separator is '/', the result is 42 X
// "/opt/my app/run" " " "/tmp/u/" core. The temporary folder is always quoted, and the components
// are never quoted.
QString UpdaterHandoff::parameters(const Request& request)
{
    const QString appPath = withSeparator(request.currentFolder) + request.appName;
    return QString::number(request.processId) +
           (request.logging ? QStringLiteral(" L ") : QStringLiteral(" X ")) + quotedWhenSplit(appPath) +
           u' ' + quotedWhenSplit(request.appParams) + QStringLiteral(" \"") +
           withSeparator(request.tempFolder) + QStringLiteral("\" ") + request.appComponents;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failure leaves
// an earlier file unchanged. The lines end in CRLF, and the text uses the local 8-bit encoding.
QString UpdaterHandoff::writeConfig(const QString& documentsFolder, const QString& logFileName)
{
    const QString path =
        documentsFolder.isEmpty() ? kConfigFileName : withSeparator(documentsFolder) + kConfigFileName;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("[CONFIG]\r\nLOGFILENAME=%1\r\n").arg(logFileName).toLocal8Bit());
    return file.commit() ? path : QString();
}
