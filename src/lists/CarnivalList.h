// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/CarnivalEntry.h"
#include "lists/RowStatus.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

/// The rows of one grid: never fewer than one row, no header row. A blank row has an empty
/// carnival cell; an empty list is a single blank row. The grid's contents are the list itself.
///
/// A status column may follow the list's own columns: each row's status, looked up by its carnival
/// ref, is shown there and nowhere else (the list's cells and files never hold it).
///
/// Moving the current row from code emits currentRowChanged, which the grid follows without
/// running the selection-changed handler; only the user's mouse and keyboard run that.
class CarnivalList final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CarnivalList(QObject* parent = nullptr);

    int rows() const { return static_cast<int>(m_rows.size()); }
    /// Never below one: growing adds blank rows, shrinking drops rows from the end.
    void setRows(int count);
    int columns() const { return m_columns; }
    void setColumns(int count);

    /// A cell past the last row or column reads as empty text.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    CarnivalEntry entry(int row) const;
    void setEntry(int row, const CarnivalEntry& entry);

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    bool isBlankRow(int row) const { return cell(Column::Carnival, row).isEmpty(); }
    bool isEmptyList() const { return rows() == 1 && isBlankRow(0); }
    /// The rows that hold a carnival: what "List Size:" and "Total Added:" show.
    int carnivalCount() const { return m_carnivalCount; }
    /// Asks the grids that show this list to take the keyboard focus.
    void requestFocus() { emit focusRequested(); }

    /// Replaces every row at once (a list load); keeps at least one row.
    void replaceRows(QList<QStringList> rows, int columns);
    const QList<QStringList>& rawRows() const { return m_rows; }

    /// Role of the status column's kind word.
    static constexpr int StatusKindRole = Qt::UserRole + 1;
    /// Shows the status column after the list's columns; off by default.
    void setStatusColumnShown(bool shown);
    bool statusColumnShown() const { return m_statusShown; }
    /// The status column's index: right after the list's own columns.
    int statusColumn() const { return m_columns; }
    /// Sets the status of every row of the carnival (an empty status clears it).
    void setStatus(const QString& carnivalRef, const RowStatus& status);
    /// Replaces every status at once.
    void setStatuses(const QHash<QString, RowStatus>& statuses);
    RowStatus status(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    void carnivalCountChanged(int count);
    void focusRequested();

private:
    QStringList blankRow() const;
    static bool holdsCarnival(const QStringList& row) { return !row.value(Column::Carnival).isEmpty(); }
    void setCarnivalCount(int count);
    void statusesChanged();

    QList<QStringList> m_rows;
    int m_columns = 4;
    int m_currentRow = 0;
    int m_carnivalCount = 0;
    bool m_statusShown = false;
    QHash<QString, RowStatus> m_statuses;
};
