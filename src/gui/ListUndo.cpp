// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ListUndo.h"

#include "lists/CarnivalList.h"

#include <QTimer>
#include <QUndoCommand>

#include <algorithm>

namespace {
constexpr int kUndoLimit = 100;

// The same cells, a cell missing from a row reading as empty (a blank row may be stored as none).
bool sameRows(const QList<QStringList>& a, const QList<QStringList>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype row = 0; row < a.size(); ++row) {
        const qsizetype cells = std::max(a[row].size(), b[row].size());
        for (qsizetype cell = 0; cell < cells; ++cell)
            if (a[row].value(cell) != b[row].value(cell))
                return false;
    }
    return true;
}

/// One change of a list's rows, kept as the rows before and after it.
class RowChange final : public QUndoCommand
{
public:
    RowChange(ListUndo& owner, const QString& text, ListUndo::Rows before, ListUndo::Rows after)
        : QUndoCommand(text), m_owner(owner), m_before(std::move(before)), m_after(std::move(after))
    {}

    void undo() override { m_owner.apply(m_before); }
    void redo() override
    {
        // Pushed after the change was made: the first redo has nothing to do.
        if (m_done)
            m_owner.apply(m_after);
        m_done = true;
    }

    const ListUndo::Rows& before() const { return m_before; }
    const ListUndo::Rows& after() const { return m_after; }

private:
    ListUndo& m_owner;
    ListUndo::Rows m_before;
    ListUndo::Rows m_after;
    bool m_done = false;
};
} // namespace

ListUndo::ListUndo(CarnivalList& list, QObject* parent) : QObject(parent), m_list(list)
{
    m_stack.setUndoLimit(kUndoLimit);
    connect(&list, &QAbstractItemModel::dataChanged, this, &ListUndo::listChanged);
    connect(&list, &QAbstractItemModel::rowsInserted, this, &ListUndo::listChanged);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, &ListUndo::listChanged);
    connect(&list, &QAbstractItemModel::modelReset, this, &ListUndo::listChanged);
}

ListUndo::Rows ListUndo::rowsNow() const
{
    return {m_list.rawRows(), m_list.columns(), m_list.currentRow()};
}

void ListUndo::record(const QString& text, const std::function<void()>& edit)
{
    forgetIfChangedElsewhere();
    Rows before = rowsNow();
    edit();
    Rows after = rowsNow();
    m_checkPending = false; // this change is the step itself
    if (!sameRows(after.rows, before.rows))
        m_stack.push(new RowChange(*this, text, std::move(before), std::move(after)));
}

void ListUndo::apply(const Rows& rows)
{
    m_applying = true;
    m_list.replaceRows(rows.rows, rows.columns);
    m_list.setCurrentRow(std::min(rows.currentRow, m_list.rows() - 1));
    m_applying = false;
}

void ListUndo::listChanged()
{
    if (m_applying || m_checkPending || m_stack.count() == 0)
        return;
    // A burst of changes (Check Inactives removes row after row) is looked at once, after it.
    m_checkPending = true;
    QTimer::singleShot(0, this, [this] { forgetIfChangedElsewhere(); });
}

// The rows the stack's position describes: after the last step done, or before the first.
const ListUndo::Rows* ListUndo::expectedRows() const
{
    if (m_stack.count() == 0)
        return nullptr;
    if (m_stack.index() > 0)
        return &static_cast<const RowChange*>(m_stack.command(m_stack.index() - 1))->after();
    return &static_cast<const RowChange*>(m_stack.command(0))->before();
}

void ListUndo::forgetIfChangedElsewhere()
{
    m_checkPending = false;
    const Rows* expected = expectedRows();
    if (expected && !sameRows(expected->rows, m_list.rawRows()))
        m_stack.clear();
}
