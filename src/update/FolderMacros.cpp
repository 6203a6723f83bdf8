// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/FolderMacros.h"

#include "platform/Folders.h"

#include <QDir>

// Examples with "\" as the separator: "C:\Windows" becomes "C:\Windows\" and then "C:\Windows";
// "C:\" has only 3 characters and becomes "C:\.".
QString normalizeFolder(const QString& folder)
{
    const QChar separator = QDir::separator();
    QString result = folder;
    if (!result.endsWith(separator))
        result += separator;
    // The size test keeps the separator of a bare drive root, so "C:\" never becomes "C:", which
    // names the current folder on the drive.
    if (result.size() > 3 && result.at(1) == u':')
        result.chop(1);
    else
        result += u'.';
    return result;
}

QString folderForMacro(const QString& name, const Folders& folders)
{
    // Upper-casing here makes the names case-insensitive for every caller.
    const QString upper = name.toUpper();
    QString folder;
    if (upper == QLatin1String("WIN"))
        folder = folders.windows();
    else if (upper == QLatin1String("SYS"))
        folder = folders.system();
    else if (upper == QLatin1String("APP"))
        folder = folders.current();
    else if (upper == QLatin1String("TMP"))
        folder = folders.temp();
    else if (upper == QLatin1String("DOC"))
        folder = folders.documents();
    else if (upper == QLatin1String("PF"))
        folder = folders.programFiles();
    // An unknown name leaves the folder empty, and an empty folder is returned without the
    // separator and "." that normalizing would add.
    return folder.isEmpty() ? QString() : normalizeFolder(folder);
}

QString expandFolderMacros(const QString& text, const Folders& folders)
{
    QString result = text;
    qsizetype open = -1;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // An "{" is taken only when no brace is open, so "{A{TMP}" asks for the name "A{TMP",
        // which is unknown, and the text stays as written.
        if (result.at(i) == u'{' && open < 0) {
            open = i;
        } else if (result.at(i) == u'}' && open >= 0) {
            const QString folder = folderForMacro(result.mid(open + 1, i - open - 1).toUpper(), folders);
            if (!folder.isEmpty()) {
                result.replace(open, i - open + 1, folder);
                // Go on after the folder: its own name is literal text, never a macro. Rescanning
                // it would expand braces in a folder's name, or loop forever on "{TMP}" in it.
                i = open + folder.size() - 1;
            }
            // Cleared whether or not the name was known, so scanning looks for a new "{" after any
            // "}".
            open = -1;
        }
    }
    return result;
}
