// SPDX-License-Identifier: GPL-3.0-or-later
// The submission history window over a real history file: local times, whole reasons, Ctrl+C,
// Export's file name and Esc.
#include "gui/HistoryWindow.h"
#include "mock/FakeDesktop.h"
#include "site/SqliteSubmissionHistory.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {
// The failed attempt's reason, also used as its page message; tests look for its tail, "try the
// next edition", to show that the text is kept whole and not cut short.
const QString kLongReason =
    QStringLiteral("the directory said: this carnival takes no more posts this month, "
                   "try the next edition");

// Builds an attempt that differs from another only in time, carnival name and outcome. An empty
// reason gives a Submitted attempt with no evidence; any other reason gives a Failed one whose
// evidence is a fixed URL, a page title and the reason itself as the page message.
SubmissionAttempt attemptAt(const QDateTime& time, const QString& carnival, const QString& reason)
{
    SubmissionAttempt attempt;
    attempt.time = time;
    attempt.permalink = QStringLiteral("http://blog.test/post");
    // The tab in the title lets the Ctrl+C test show that a cell's own tab does not split the
    // copied row: it comes out as a space.
    attempt.postTitle = QStringLiteral("A post\twith a tab");
    attempt.carnivalRef = QStringLiteral("12");
    attempt.carnivalName = carnival;
    attempt.categoryRef = QStringLiteral("0");
    attempt.categoryName = QStringLiteral("No Category");
    attempt.outcome =
        reason.isEmpty() ? SubmissionAttempt::Outcome::Submitted : SubmissionAttempt::Outcome::Failed;
    attempt.reason = reason;
    // Evidence is set only for failures, which is why the submitted row's FinalUrl cell is empty.
    if (!reason.isEmpty())
        attempt.evidence = {QStringLiteral("http://dir.test/bc/submit.php"),
                            QStringLiteral("Submit your post"), reason};
    return attempt;
}
} // namespace

// The history, the fake desktop and the window are shared by every slot, and the slots run in
// declaration order. Later tests rely on earlier ones: the Esc test hides the window and types
// into the filter, so the answer-copy test shows the window again and clears the filter first.
class TestHistoryWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Adds the older, failed attempt and then the newer, submitted one. The model lists the newest
    // first, so row 0 is the submitted attempt and row 1 is the failed one.
    void initTestCase()
    {
        // Times are stored in UTC and shown in the user's zone: one far from UTC shows the difference.
        qputenv("TZ", "Asia/Kolkata");
        // The history file lives in the temporary folder, which is deleted with the test object.
        QVERIFY(history.open(folder.filePath("history.sqlite")));
        history.add(attemptAt(kOlder, "Alpha Weekly", kLongReason));
        history.add(attemptAt(kNewer, "Beta Round-up", QString()));
        // The window is declared last, so it is destroyed before the history and the desktop it
        // was built from.
        window = std::make_unique<HistoryWindow>(history, desktop);
        window->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->model().rowCount(), 2);
    }

    void timesAreLocal()
    {
        QCOMPARE(HistoryModel::header(HistoryModel::Time), QString("Time"));
        // Row 0 is the newer attempt. The zone set above is UTC+05:30, so 10:00:05 UTC adds 5 h 30
        // min and is shown as 15:30:05.
        QCOMPARE(HistoryModel::cellText(window->model().attempt(0), HistoryModel::Time),
                 QString("2026-03-01 15:30:05")); // 10:00:05 UTC
    }

    void theAnswersEvidenceIsShownWithItsRow()
    {
        // Row 1 is the older attempt, the only one that failed and carries evidence.
        const SubmissionAttempt failed = window->model().attempt(1);
        QCOMPARE(HistoryModel::cellText(failed, HistoryModel::FinalUrl),
                 QString("http://dir.test/bc/submit.php"));
        QCOMPARE(HistoryModel::cellText(failed, HistoryModel::PageTitle), QString("Submit your post"));
        QCOMPARE(HistoryModel::cellText(failed, HistoryModel::PageMessage), kLongReason);
        // The page message is also given whole as the cell's tooltip.
        QVERIFY(window->model()
                    .index(1, HistoryModel::PageMessage)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains("try the next edition"));
        QCOMPARE(HistoryModel::cellText(window->model().attempt(0), HistoryModel::FinalUrl), QString());
    }

    void aLongReasonReadsWholeInAWrappingTooltip()
    {
        const QModelIndex reason = window->model().index(1, HistoryModel::Reason);
        const QString tip = reason.data(Qt::ToolTipRole).toString();
        QVERIFY(Qt::mightBeRichText(tip)); // rich text wraps; a plain tooltip runs off the screen
        QVERIFY(tip.contains("takes no more posts this month, try the next edition"));
        // The submitted row has an empty reason, and its tooltip is no value at all rather than an
        // empty string.
        QVERIFY(!window->model().index(0, HistoryModel::Reason).data(Qt::ToolTipRole).isValid());
    }

    void ctrlCCopiesTheSelectedRowsAsTabSeparatedText()
    {
        QTableView* table = window->table();
        table->setFocus();
        // Both rows are selected, so the copy below must hold two lines.
        table->selectAll();
        // The clipboard is cleared so that text left by an earlier copy cannot pass the check.
        QGuiApplication::clipboard()->clear();

        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);

        // Each copied row ends in a newline, and SkipEmptyParts drops the empty piece after the
        // last one.
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QStringList first = lines[0].split('\t');
        // Each line has one field per column, with the tabs in the title turned to spaces so the
        // count still holds.
        QCOMPARE(first.size(), int(HistoryModel::ColumnCount));
        QCOMPARE(first[HistoryModel::Carnival], QString("Beta Round-up"));
        QCOMPARE(first[HistoryModel::Title], QString("A post with a tab"));
        // The second line is the failed row, and its Reason field holds the whole long text.
        QCOMPARE(lines[1].split('\t')[HistoryModel::Reason], kLongReason);

        // ClearAndSelect with Rows replaces the select-all with just row 1, the older attempt.
        table->selectionModel()->select(window->model().index(1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // A single newline means a single row was copied.
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 1);
        QVERIFY(QGuiApplication::clipboard()->text().contains("Alpha Weekly"));
    }

    // A name that already ends in .csv, in any case, is kept as typed; any other name, even one
    // with another extension, gets .csv added.
    void exportAddsTheExtensionAndSaysWhere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "sent"
                                      << "sent.csv";
        QTest::newRow("extension given") << "sent.CSV"
                                         << "sent.CSV";
        QTest::newRow("other extension kept, .csv added") << "sent.txt"
                                                          << "sent.txt.csv";
    }

    void exportAddsTheExtensionAndSaysWhere()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir target;
        desktop.messages.clear();
        // The fake desktop answers the save dialog with the next queued name.
        desktop.fileNames.enqueue(target.filePath(typed));

        window->findChild<QPushButton*>("exportCsvButton")->click();

        QVERIFY(QFile::exists(target.filePath(written)));
        // The name as typed must not also be left on disk, unless it is the same as the name that
        // was written.
        QVERIFY(!QFile::exists(target.filePath(typed)) || typed == written);
        // Exactly one message is shown, and it gives the written path with the platform's own
        // separators.
        QCOMPARE(desktop.messages, QStringList{"The history was exported to\n" +
                                               QDir::toNativeSeparators(target.filePath(written))});
        QFile file(target.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CRLF. Three lines means a header followed by both attempts.
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // In the file, times are ISO 8601 with the local offset, unlike the grid's form. The
        // newest attempt comes first here too.
        QVERIFY2(lines[1].startsWith("2026-03-01T15:30:05+05:30,Beta Round-up,"), qPrintable(lines[1]));
    }

    // The typed name "sent" becomes sent.csv, which already exists, so the window must ask. The
    // queued answer false turns the export down: nothing is written and no message follows.
    void exportAsksBeforeReplacingTheFileItNamed()
    {
        QTemporaryDir target;
        QFile existing(target.filePath("sent.csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        desktop.messages.clear();
        desktop.fileNames.enqueue(target.filePath("sent"));
        desktop.answers.enqueue(false);

        window->findChild<QPushButton*>("exportCsvButton")->click();

        QCOMPARE(desktop.questions.size(), 1);
        QVERIFY(desktop.messages.isEmpty());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The file still holds its old bytes, so declining leaves it untouched.
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
    }

    void escClosesTheWindowWhereverItsFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the table") << "historyTable";
        // With text in the filter box, Esc still closes the window and is not used up by the box.
        QTest::newRow("the filter box, with text") << "historyFilter";
    }

    void escClosesTheWindowWhereverItsFocusIs()
    {
        QFETCH(QString, focus);
        // Shown again because the first data row of this test hid the window.
        window->showInFront();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* control = window->findChild<QWidget*>(focus);
        control->setFocus();
        if (focus == "historyFilter")
            QTest::keyClicks(control, "zzz");

        // Esc is sent to the window's handle, so the window's own handling is tested wherever its
        // focus is.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);

        QVERIFY(!window->isVisible());
    }

    // Enter, the button and a double-click each open the saved answer copy of the selected row. A
    // missing copy, or one whose file was deleted, leads to a message instead.
    void aRowsAnswerCopyOpensByButtonEnterOrDoubleClick()
    {
        window->showInFront();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* open = window->findChild<QPushButton*>("openAnswerCopyButton");
        QTableView* table = window->table();
        const auto selectRow = [&](int row) {
            table->setFocus();
            table->setCurrentIndex(window->model().index(row, HistoryModel::Carnival));
        };
        // The Esc test left "zzz" in the filter, which would hide the rows.
        window->filterBox()->clear();
        // A row without a copy: the button is off, Enter says why and opens nothing.
        selectRow(0);
        QVERIFY(!open->isEnabled());
        desktop.messages.clear();
        desktop.openedDocuments.clear();
        // Enter on a row with no copy gives the reason and opens nothing.
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(desktop.messages, QStringList{"No copy of this answer was saved."});
        QVERIFY(desktop.openedDocuments.isEmpty());

        const QString copy = folder.filePath("answers/run/2.mhtml");
        QVERIFY(QDir().mkpath(folder.filePath("answers/run")));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Records an existing, empty file as row 0's copy. The window is then shown again before
        // the button is expected to be on.
        QVERIFY(history.setAnswerCopy(window->model().attempt(0).id, copy));
        window->showInFront();
        selectRow(0);
        QVERIFY(open->isEnabled());
        QCOMPARE(HistoryModel::cellText(window->model().attempt(0), HistoryModel::AnswerCopy), copy);

        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(window->isVisible()); // Enter opens the copy and leaves the window open
        open->click();
        const QRect cell = table->visualRect(window->model().index(0, HistoryModel::Carnival));
        // The single click selects the cell before the double-click, so all three ways act on row
        // 0.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // One open for each of Enter, the button and the double-click.
        QCOMPARE(desktop.openedDocuments, (QStringList{copy, copy, copy}));

        // The other row has none; a copy removed since is said to be gone.
        selectRow(1);
        QVERIFY(!open->isEnabled());
        // Once the file is deleted, the button stays off for row 0 even though the history still
        // names the copy.
        QVERIFY(QFile::remove(copy));
        selectRow(0);
        QVERIFY(!open->isEnabled());
        desktop.messages.clear();
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(desktop.messages.size(), 1);
        QVERIFY(desktop.messages.first().contains("no longer kept"));
        // The count is still three: nothing was opened for the missing file.
        QCOMPARE(desktop.openedDocuments.size(), 3);
    }

private:
    // The older time gets the failed attempt and the newer time gets the submitted one.
    const QDateTime kOlder = QDateTime(QDate(2026, 2, 28), QTime(18, 0), Qt::UTC);
    const QDateTime kNewer = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 5), Qt::UTC);
    // The temporary folder is declared before the history, so the history is destroyed before the
    // folder is deleted.
    QTemporaryDir folder;
    SqliteSubmissionHistory history;
    FakeDesktop desktop;
    std::unique_ptr<HistoryWindow> window;
};

QTEST_MAIN(TestHistoryWindow)
#include "TestHistoryWindow.moc"
