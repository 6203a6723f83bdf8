// SPDX-License-Identifier: GPL-3.0-or-later
// Undo of a list's row changes, headless: a list, its undo stack and the row operations.
#include "gui/ListUndo.h"
#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"
#include "mock/FakeDesktop.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// Reads the Carnival column of every row, including the blank last row that kStart ends with.
QStringList carnivals(const CarnivalList& list)
{
    QStringList names;
    for (int row = 0; row < list.rows(); ++row)
        names.append(list.cell(Column::Carnival, row));
    return names;
}

// Builds one four-field row per name, with references counting up from 100.
void fill(CarnivalList& list, const QStringList& names)
{
    QList<QStringList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({names[i], "No Category", QString::number(100 + i), "0"});
    list.replaceRows(rows, 4);
}
} // namespace

class TestListUndo final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and data row, so every test starts with the list in kStart and an
    // empty undo stack.
    void init()
    {
        list = std::make_unique<CarnivalList>();
        fill(*list, kStart);
        undo = std::make_unique<ListUndo>(*list);
    }

    void stepsUndoAndRedoInOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QStringList>>("states"); // after each step
        QTest::newRow("delete a row") << QStringList{"delete 1"} << QList<QStringList>{{"A", "C", ""}};
        QTest::newRow("clear the list") << QStringList{"clear"} << QList<QStringList>{{""}};
        QTest::newRow("delete, delete, clear") << QStringList{"delete 0", "delete 1", "clear"}
                                               << QList<QStringList>{{"B", "C", ""}, {"B", ""}, {""}};
    }

    void stepsUndoAndRedoInOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<QStringList>, states);
        // Row 2 is made current so that a run starting with "clear" can check that undo brings
        // this row back.
        list->setCurrentRow(2);
        for (const QString& step : steps)
            perform(step);
        // Each step adds exactly one entry to the stack.
        QCOMPARE(undo->stack().count(), steps.size());
        QCOMPARE(carnivals(*list), states.last());

        // Steps are undone from the last one back. Each undo must name its step and restore the
        // state before it, ending at kStart.
        for (int i = int(steps.size()) - 1; i >= 0; --i) {
            QCOMPARE(undo->stack().undoText(),
                     steps[i].startsWith("clear") ? QString("Clear List") : QString("Delete Item"));
            undo->stack().undo();
            QCOMPARE(carnivals(*list), i > 0 ? states[i - 1] : kStart);
        }
        // The row current before the first step.
        QCOMPARE(list->currentRow(), steps.first() == "clear" ? 2 : steps.first().section(' ', 1).toInt());
        // The totals follow the list's own count, which the undo brought back too.
        QCOMPARE(list->carnivalCount(), int(kStart.size() - kStart.count(QString())));
        QVERIFY(!undo->stack().canUndo());

        // Redo replays the steps in order and passes through the same states again.
        for (int i = 0; i < steps.size(); ++i) {
            undo->stack().redo();
            QCOMPARE(carnivals(*list), states[i]);
        }
    }

    // On an empty list, deleting and clearing change nothing, so record adds no step for either.
    void anEditThatChangesNothingIsNoStep()
    {
        fill(*list, {});
        undo->record("Delete Item", [&] { deleteGridRow(*list, 0); });
        undo->record("Clear List", [&] { clearAllRows(*list); });
        QCOMPARE(undo->stack().count(), 0);
    }

    // Add, Check Inactives or a list opened change the rows outside the stack: its steps no longer
    // describe the list, and undoing one would throw the other change away.
    void aChangeMadeElsewhereEndsTheUndo_data()
    {
        QTest::addColumn<bool>("undoneFirst");
        QTest::newRow("after a step") << false;
        QTest::newRow("after an undo") << true;
    }

    // The rows are changed directly and not through record.
    void aChangeMadeElsewhereEndsTheUndo()
    {
        QFETCH(bool, undoneFirst);
        perform("delete 0");
        perform("delete 0");
        if (undoneFirst)
            undo->stack().undo();
        const QStringList before = carnivals(*list);
        appendBlankRow(*list);
        list->setEntry(list->rows() - 1, {"Added", "No Category", "999", "0"});
        // The change reaches the undo only once events are processed, and the stack is then
        // emptied.
        QCoreApplication::processEvents();

        QCOMPARE(undo->stack().count(), 0);
        QVERIFY(!undo->stack().canUndo() && !undo->stack().canRedo());
        // The outside change stays: nothing is undone, the list just has no steps left.
        QCOMPARE(carnivals(*list), before + QStringList{"Added"});
    }

    // Changing only the current row is not a change to the rows, so the step stays and can still
    // be undone.
    void movingTheCurrentRowKeepsTheSteps()
    {
        perform("delete 0");
        list->setCurrentRow(1);
        QCoreApplication::processEvents();
        QVERIFY(undo->stack().canUndo());
        undo->stack().undo();
        QCOMPARE(carnivals(*list), kStart);
    }

private:
    // A step is "clear" or "delete N". For a delete, row N is made current first, as a user would
    // select it, and then the deletion is recorded.
    void perform(const QString& step)
    {
        if (step == "clear") {
            undo->record("Clear List", [&] { clearAllRows(*list); });
            return;
        }
        const int row = step.section(' ', 1).toInt();
        list->setCurrentRow(row);
        undo->record("Delete Item", [&] { deleteGridRow(*list, row); });
    }

    // Three named rows and a blank one, so the carnival count after undoing is 3.
    const QStringList kStart{"A", "B", "C", ""};
    FakeDesktop desktop;
    std::unique_ptr<CarnivalList> list;
    std::unique_ptr<ListUndo> undo;
};

QTEST_MAIN(TestListUndo)
#include "TestListUndo.moc"
