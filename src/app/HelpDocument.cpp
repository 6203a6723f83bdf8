// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpDocument.h"

#include "app/BuildConfig.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kHelpDocument = QStringLiteral("VorlixPro_Help.pdf");
}

QString HelpDocument::find(const Folders& folders)
{
    // The working directory is searched before the program's folder, so a copy there is chosen
    // over one beside the program.
    QStringList places{folders.current(), folders.program()};
    // The documentation folder is added only when the program's folder is known; an empty one
    // would make the path relative to the working directory.
    if (!folders.program().isEmpty())
        places << QDir(folders.program()).filePath(QString::fromLatin1(BuildConfig::kDocFolderFromProgram));
    for (const QString& folder : places) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(kHelpDocument));
        // An empty folder is skipped: its path would be the bare file name, found in the working
        // directory.
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return {};
}
