// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <functional>

class CarnivalList;

/// Undo and redo of a list's row changes (Delete Item, Clear List): each step keeps the rows as
/// they stood before and after it. A change made by anything else (Add, Check Inactives, a list
/// opened) ends what can be undone, since the steps no longer describe the list.
class ListUndo final : public QObject
{
    Q_OBJECT

public:
    explicit ListUndo(CarnivalList& list, QObject* parent = nullptr);

    QUndoStack& stack() { return m_stack; }
    /// Runs edit; when it changed the rows, the change becomes one step named text.
    void record(const QString& text, const std::function<void()>& edit);

    /// The rows, the number of columns and the current row.
    struct Rows
    {
        QList<QStringList> rows;
        int columns = 4;
        int currentRow = 0;
    };
    Rows rowsNow() const;
    void apply(const Rows& rows);

private:
    void listChanged();
    void forgetIfChangedElsewhere();
    const Rows* expectedRows() const;

    CarnivalList& m_list;
    QUndoStack m_stack;
    bool m_applying = false;
    bool m_checkPending = false;
};
