// SPDX-License-Identifier: GPL-3.0-or-later
// The grid shows the names and, when the list has one, its status column; the keyboard stays on the names.
#include "gui/CarnivalGridView.h"
#include "lists/CarnivalList.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

class TestCarnivalGridView final : public QObject
{
    Q_OBJECT

private slots:
    void theStatusColumnFollowsTheNames()
    {
        CarnivalList list;
        // Each row holds name, category, carnival ref and category ref. Before the status column
        // is shown, the model has four columns.
        list.replaceRows({{"Alpha", "No Category", "1", "0"}, {"Beta", "Gardens", "2", "7"}}, 4);
        CarnivalGridView grid(list, "grid");
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->columnCount(), 4);

        // Showing the status column adds a fifth model column. setStatus is keyed by carnival ref,
        // so only the row with ref "2" gets a status and row 0 reads back empty.
        list.setStatusColumnShown(true);
        // Of the three strings, the first is read back as display text and the third as the
        // tooltip.
        list.setStatus("2", {"refused 13/12/2026 10:02", "refused", "refused: Closed"});
        QCOMPARE(grid.model()->columnCount(), 5);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(grid.isColumnHidden(column), column == 2 || column == 3);
        const QModelIndex status = list.index(1, list.statusColumn());
        QCOMPARE(status.data().toString(), QString("refused 13/12/2026 10:02"));
        QCOMPARE(status.data(Qt::ToolTipRole).toString(), QString("refused: Closed"));
        QCOMPARE(list.index(0, list.statusColumn()).data().toString(), QString());
        // The three shown columns fill the width: nothing scrolls sideways.
        const int shown = grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(4);
        QCOMPARE(shown, grid.viewport()->width());

        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_End);
        // Right twice and then End would otherwise reach a hidden or status column. The current
        // column must stay at 0 or 1, and the grid must not scroll sideways.
        QVERIFY(grid.currentIndex().column() <= 1);
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestCarnivalGridView)
#include "TestCarnivalGridView.moc"
