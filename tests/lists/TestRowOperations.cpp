// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// A grid from refs: "" is a blank row, any other text an entry named "C<ref>".
void fill(CarnivalList& grid, const QStringList& refs)
{
    // Sizing the grid first leaves rows with an empty ref blank. Each other row gets the ref, the
    // name C plus the ref, No Category and category ref 0.
    grid.setRows(int(refs.size()));
    for (int row = 0; row < refs.size(); ++row) {
        if (!refs[row].isEmpty())
            grid.setEntry(row, {"C" + refs[row], "No Category", refs[row], "0"});
    }
}

QStringList refsOf(const CarnivalList& grid)
{
    QStringList refs;
    // A blank row contributes an empty ref, so the list keeps one item per row and shows where the
    // blank rows sit.
    for (int row = 0; row < grid.rows(); ++row)
        refs.append(grid.cell(Column::CarnivalRef, row));
    return refs;
}
} // namespace

class TestRowOperations final : public QObject
{
    Q_OBJECT

private slots:
    // The count the window's totals show follows every change of the rows, and is announced only on a change.
    void carnivalCountFollowsTheRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("announced");
        // Only rows whose carnival cell has text are counted. A name in blank row 1 makes 4 and
        // emptying row 0's name makes 2. Renaming, or giving blank row 4 only a category, leaves 3
        // and emits nothing.
        QTest::newRow("carnival written into a blank row") << "fill blank" << 4 << true;
        QTest::newRow("carnival cell emptied") << "empty carnival" << 2 << true;
        QTest::newRow("carnival renamed") << "rename" << 3 << false;
        QTest::newRow("only the category of a blank row") << "category" << 3 << false;
        // setRows(2) keeps rows 0 and 1, and only row 0 holds a carnival. Growing to 9 adds blank
        // rows and leaves the count at 3.
        QTest::newRow("rows cut off") << "shrink" << 1 << true;
        QTest::newRow("rows added") << "grow" << 3 << false;
        // The replacement holds one named entry and one empty entry, so the count drops to 1.
        QTest::newRow("rows replaced") << "replace" << 1 << true;
        QTest::newRow("row deleted") << "delete" << 2 << true;
        QTest::newRow("list cleared") << "clear" << 0 << true;
    }
    void carnivalCountFollowsTheRows()
    {
        QFETCH(QString, change);
        CarnivalList grid;
        // Three of the five rows hold a carnival; rows 1 and 4 are blank, for the cases below to
        // write into or cut off.
        fill(grid, {"1", "", "3", "4", ""});
        QCOMPARE(grid.carnivalCount(), 3);
        // The spy starts after filling, so it records only what the change under test emits.
        QSignalSpy counts(&grid, &CarnivalList::carnivalCountChanged);
        if (change == "fill blank")
            grid.setCell(Column::Carnival, 1, "Two");
        else if (change == "empty carnival")
            grid.setCell(Column::Carnival, 0, QString());
        else if (change == "rename")
            grid.setCell(Column::Carnival, 0, "Renamed");
        else if (change == "category")
            grid.setCell(Column::Category, 4, "Cat");
        else if (change == "shrink")
            grid.setRows(2);
        else if (change == "grow")
            grid.setRows(9);
        else if (change == "replace")
            grid.replaceRows({{"Only", "No Category", "9", "0"}, {}}, 4);
        else if (change == "delete")
            deleteGridRow(grid, 2);
        else
            clearAllRows(grid);
        QTEST(grid.carnivalCount(), "count");
        QTEST(!counts.isEmpty(), "announced");
        // When the signal did fire, its last value must equal the count read back afterwards.
        if (!counts.isEmpty())
            QCOMPARE(counts.last().first().toInt(), grid.carnivalCount());
    }

    void deleteRow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("r");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("middle row") << QStringList{"1", "2", "3"} << 1 << 1 << QStringList{"1", "3"} << 1;
        // Deleting the current last row moves the current row up to the new last row.
        QTest::newRow("last row, current moves up")
            << QStringList{"1", "2", "3"} << 2 << 2 << QStringList{"1", "2"} << 1;
        // Deleting the only row that holds an entry leaves one blank row rather than none, with
        // row 0 current.
        QTest::newRow("only row holding an entry") << QStringList{"7"} << 0 << 0 << QStringList{""} << 0;
        QTest::newRow("trailing blank row")
            << QStringList{"1", "2", ""} << 2 << 2 << QStringList{"1", "2"} << 1;
        // With r equal to the row count, the last row is dropped whatever it holds and the current
        // row stays put. On a grid of one row, nothing changes.
        QTest::newRow("r equal to the row count drops the last row unchanged")
            << QStringList{"1", "2", "3"} << 0 << 3 << QStringList{"1", "2"} << 0;
        QTest::newRow("r equal to the row count on a one-row grid changes nothing")
            << QStringList{"7"} << 0 << 1 << QStringList{"7"} << 0;
    }

    void deleteRow()
    {
        QFETCH(QStringList, before);
        QFETCH(int, current);
        QFETCH(int, r);
        CarnivalList grid;
        fill(grid, before);
        grid.setCurrentRow(current);
        QSignalSpy focus(&grid, &CarnivalList::focusRequested);
        deleteGridRow(grid, r);
        QTEST(refsOf(grid), "after");
        QTEST(grid.currentRow(), "currentAfter");
        // Every case asks for focus exactly once, even the one that changes nothing.
        QCOMPARE(focus.size(), 1);
    }

    void clearAllRowsLeavesOneBlankRowWhicheverRowIsCurrent_data()
    {
        QTest::addColumn<int>("current");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("trailing blank") << 4;
    }

    void clearAllRowsLeavesOneBlankRowWhicheverRowIsCurrent()
    {
        QFETCH(int, current);
        CarnivalList grid;
        // The current rows tried are the first carnival, the blank row between entries and the
        // trailing blank row.
        fill(grid, {"1", "2", "", "4", ""});
        grid.setCurrentRow(current);
        clearAllRows(grid);
        // Whichever row was current, the result is the empty list with row 0 current.
        QVERIFY(grid.isEmptyList());
        QCOMPARE(grid.currentRow(), 0);
    }

    void findDupesLooksAtTheCarnivalRefOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        // Only the carnival ref column is searched, by whole value and ignoring letter case. So ab
        // finds AB and 12 finds row 0, while 3 (row 0's category ref), the names and 1 (a prefix
        // of 12) find nothing.
        QTest::newRow("a carnival ref") << "12" << true;
        QTest::newRow("another letter case") << "ab" << true;
        QTest::newRow("equal to another row's category ref") << "3" << false;
        QTest::newRow("a category name") << "Classic" << false;
        QTest::newRow("a carnival name") << "Cars" << false;
        QTest::newRow("part of a ref") << "1" << false;
    }

    void findDupesLooksAtTheCarnivalRefOnly()
    {
        CarnivalList grid;
        grid.setRows(2);
        grid.setEntry(0, {"Cars", "Classic", "12", "3"});
        grid.setEntry(1, {"Odd", "No Category", "AB", "0"});
        QFETCH(QString, text);
        QTEST(containsCarnival(grid, text), "found");
    }

    void programMovesReportTheRowButNeverAsTheUsersSelection()
    {
        CarnivalList grid;
        fill(grid, {"1", "2", "3"});
        QSignalSpy moves(&grid, &CarnivalList::currentRowChanged);
        // A ref that exists moves the current row to it and returns true. A ref that is absent
        // returns false and leaves the row where it was.
        QVERIFY(selectRowByRef(grid, "2"));
        QVERIFY(!selectRowByRef(grid, "9"));
        QCOMPARE(grid.currentRow(), 1);
        // Only one currentRowChanged in all, because the failed lookup of 9 emits nothing.
        QCOMPARE(moves.count(), 1);
        // Cutting the grid to one row pulls the current row back to 0.
        grid.setRows(1);
        QCOMPARE(grid.currentRow(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRowOperations)
#include "TestRowOperations.moc"
