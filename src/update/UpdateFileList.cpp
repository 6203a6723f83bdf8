// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateFileList.h"

void UpdateFileList::clear()
{
    items.clear();
    // Resetting DownloadIndex together with the items keeps completedFileSize() from counting
    // files of a list that is gone.
    DownloadIndex = 0;
}

qint64 UpdateFileList::totalFileSize() const
{
    qint64 total = 0;
    for (const UpdateFileEntry& file : items)
        total += file.FileSize;
    return total;
}

qint64 UpdateFileList::completedFileSize() const
{
    qint64 total = 0;
    // The count() bound keeps a DownloadIndex past the end, say 5 with 3 files, from reading
    // beyond items.
    for (int i = 0; i < DownloadIndex && i < count(); ++i)
        total += items[i].FileSize;
    return total;
}
