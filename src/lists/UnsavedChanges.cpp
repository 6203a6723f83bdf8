// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/UnsavedChanges.h"

#include "lists/CarnivalList.h"

UnsavedChanges::UnsavedChanges(CarnivalList& list, QObject* parent) : QObject(parent)
{
    // Only the top-left cell is checked: while the status column is shown, a change starting at or
    // right of it is ignored, and any range starting further left counts.
    connect(&list, &QAbstractItemModel::dataChanged, this, [this, &list](const QModelIndex& topLeft) {
        // The status column shows the submission history, not the list: it is never saved.
        if (list.statusColumnShown() && topLeft.column() >= list.statusColumn())
            return;
        markModified();
    });
    // Inserted rows, removed rows and a model reset each count as a change, whatever their
    // columns.
    connect(&list, &QAbstractItemModel::rowsInserted, this, &UnsavedChanges::markModified);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, &UnsavedChanges::markModified);
    connect(&list, &QAbstractItemModel::modelReset, this, &UnsavedChanges::markModified);
}

void UnsavedChanges::markSaved()
{
    m_modified = false;
    // Emitted even when the flag was already false, as is markModified when it was already true.
    emit changed();
}

void UnsavedChanges::markModified()
{
    m_modified = true;
    emit changed();
}
