// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/CarnivalList.h"

#include <algorithm>

CarnivalList::CarnivalList(QObject* parent) : QAbstractTableModel(parent)
{
    // Starting with one blank row keeps the rule that the list never has fewer than one row.
    m_rows.append(blankRow());
}

QStringList CarnivalList::blankRow() const
{
    // A blank row holds no cells at all, and cell() returns empty text past a row's end, so every
    // column of the row reads as empty.
    return {};
}

void CarnivalList::setRows(int count)
{
    // A count below one becomes one, so setRows(0) on five rows keeps only row 0.
    count = std::max(count, 1);
    const int old = rows();
    if (count > old) {
        beginInsertRows({}, old, count - 1);
        m_rows.reserve(count);
        while (rows() < count)
            m_rows.append(blankRow());
        endInsertRows();
    } else if (count < old) {
        // The dropped rows' carnivals are counted before the resize discards them: shrinking from
        // 5 rows to 2 while rows 3 and 4 hold carnivals lowers the count by 2.
        const int removed =
            static_cast<int>(std::count_if(m_rows.cbegin() + count, m_rows.cend(), holdsCarnival));
        beginRemoveRows({}, count, old - 1);
        m_rows.resize(count);
        endRemoveRows();
        // The count changes only after endRemoveRows, so listeners see the rows that are left.
        setCarnivalCount(m_carnivalCount - removed);
    }
    // A current row that was dropped moves onto the new last row.
    if (m_currentRow >= count)
        setCurrentRow(count - 1);
}

void CarnivalList::setColumns(int count)
{
    count = std::max(count, 1);
    if (count == m_columns)
        return;
    beginResetModel();
    // Rows keep only the cells they hold: a cell past a row's end reads as empty.
    m_columns = count;
    for (QStringList& row : m_rows) {
        // Shrinking cuts the cells that lie past the new width, while growing adds no cells.
        if (row.size() > count)
            row.resize(count);
    }
    endResetModel();
}

QString CarnivalList::cell(int column, int row) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return {};
    return m_rows[row].value(column);
}

void CarnivalList::setCell(int column, int row, const QString& text)
{
    // An out-of-range row is ignored, and a column past the width first widens every row through
    // setColumns, which resets the model.
    if (row < 0 || row >= rows() || column < 0)
        return;
    if (column >= m_columns)
        setColumns(column + 1);
    QStringList& cells = m_rows[row];
    // Comparing the carnival cell's state before and after the write changes the count by at most
    // one: text written into an empty carnival cell adds 1, and empty text written over a carnival
    // removes 1.
    const bool held = holdsCarnival(cells);
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = text;
    const bool holds = holdsCarnival(cells);
    const QModelIndex at = index(row, column);
    // dataChanged is emitted before carnivalCountChanged.
    emit dataChanged(at, at, {Qt::DisplayRole});
    if (held != holds)
        setCarnivalCount(m_carnivalCount + (holds ? 1 : -1));
}

CarnivalEntry CarnivalList::entry(int row) const
{
    return {cell(Column::Carnival, row), cell(Column::Category, row), cell(Column::CarnivalRef, row),
            cell(Column::CategoryRef, row)};
}

void CarnivalList::setEntry(int row, const CarnivalEntry& entry)
{
    setCell(Column::Carnival, row, entry.carnival);
    setCell(Column::Category, row, entry.category);
    setCell(Column::CarnivalRef, row, entry.carnivalRef);
    setCell(Column::CategoryRef, row, entry.categoryRef);
}

void CarnivalList::setCarnivalCount(int count)
{
    if (count == m_carnivalCount)
        return;
    m_carnivalCount = count;
    emit carnivalCountChanged(count);
}

void CarnivalList::setCurrentRow(int row)
{
    // The row is clamped into range, so 10 with 3 rows becomes 2 and -1 becomes 0.
    row = std::clamp(row, 0, rows() - 1);
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

void CarnivalList::replaceRows(QList<QStringList> newRows, int columns)
{
    beginResetModel();
    m_columns = std::max(columns, 1);
    m_rows = std::move(newRows);
    // A row is as long as its own fields, so memory follows the content, not rows x widest row.
    for (QStringList& row : m_rows) {
        if (row.size() > m_columns)
            row.resize(m_columns);
    }
    if (m_rows.isEmpty())
        m_rows.append(blankRow());
    endResetModel();
    // New rows carry no count, so it is counted again from scratch once the reset has ended.
    setCarnivalCount(static_cast<int>(std::ranges::count_if(m_rows, holdsCarnival)));
    // The current row only moves back, and only when it now lies past the last row.
    if (m_currentRow >= rows())
        setCurrentRow(rows() - 1);
}

int CarnivalList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int CarnivalList::columnCount(const QModelIndex& parent) const
{
    // A shown status column adds one column after the list's own columns.
    return parent.isValid() ? 0 : m_columns + (m_statusShown ? 1 : 0);
}

QVariant CarnivalList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The status column shows its text for display and accessibility, falls back to that text as
    // tooltip when no tooltip is set, and gives its kind under StatusKindRole.
    if (m_statusShown && index.column() == statusColumn()) {
        const RowStatus shown = status(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return shown.text;
        case Qt::ToolTipRole:
            return shown.toolTip.isEmpty() ? shown.text : shown.toolTip;
        case StatusKindRole:
            return shown.kind;
        default:
            return {};
        }
    }
    // A list cell answers only the display and tooltip roles, and both give its text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return cell(index.column(), index.row());
}

void CarnivalList::setStatusColumnShown(bool shown)
{
    if (shown == m_statusShown)
        return;
    if (shown) {
        // The status column is inserted at index m_columns, which makes it the last column.
        beginInsertColumns({}, m_columns, m_columns);
        m_statusShown = true;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, m_columns, m_columns);
        m_statusShown = false;
        endRemoveColumns();
    }
}

void CarnivalList::setStatus(const QString& carnivalRef, const RowStatus& status)
{
    if (carnivalRef.isEmpty() || m_statuses.value(carnivalRef) == status)
        return;
    // setStatus never stores an empty status; it removes the entry instead.
    if (status.isEmpty())
        m_statuses.remove(carnivalRef);
    else
        m_statuses.insert(carnivalRef, status);
    statusesChanged();
}

void CarnivalList::setStatuses(const QHash<QString, RowStatus>& statuses)
{
    if (statuses == m_statuses)
        return;
    m_statuses = statuses;
    statusesChanged();
}

RowStatus CarnivalList::status(int row) const
{
    // Every row with the same carnival ref shows the same status.
    return m_statuses.value(cell(Column::CarnivalRef, row));
}

void CarnivalList::statusesChanged()
{
    // A ref may appear in any number of rows, so the whole status column is refreshed; nothing is
    // emitted while the column is hidden.
    if (m_statusShown)
        emit dataChanged(index(0, statusColumn()), index(rows() - 1, statusColumn()));
}

QVariant CarnivalList::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[] = {"Blog Carnivals", "Categories", "Carnival Ref.", "Category Ref."};
    if (role != Qt::DisplayRole)
        return {};
    // Only horizontal sections 0 to 3 have titles; the status column and every vertical header
    // show the section number.
    if (orientation == Qt::Horizontal && section >= 0 && section < 4)
        return QString::fromLatin1(titles[section]);
    return section;
}
