// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramHarness.h"
#include "gui/CarnivalGridView.h"
#include "gui/QuickFinderWindow.h"
#include "lists/ListFile.h"
#include "lists/StateFile.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWebEngineView>
#include <QWindow>

namespace {
// Three carnivals with refs 11, 12 and 13. Only ref 12 has a category, ref 5.
CarnivalCatalog threeCarnivals()
{
    return CarnivalCatalog::fromTsv("11\tAlpha Weekly\t\t\n"
                                    "12\tBeta Round-up\t5\tSaving\n"
                                    "13\tGamma Carnival\t\t\n");
}

/// The list that start-up reopens: two of the directory's carnivals.
QString writeStartList(const QString& folder)
{
    CarnivalList list;
    list.setRows(2);
    list.setEntry(0, {"Alpha Weekly", "No Category", "11", "0"});
    list.setEntry(1, {"Beta Round-up", "Saving", "12", "5"});
    const QString path = folder + "/Travel.bcl";
    // The list is written tab-delimited, then its path goes to the state file so start-up reopens
    // it. The returned path is the one the save dialog must offer later.
    saveTabDelimited(path, list);
    StateFile::write(path);
    return path;
}

/// Answers the next file dialog: records the file it offers, then confirms that file or cancels.
class FileDialogAnswer final : public QObject
{
public:
    // The timer polls every 20 ms from whatever event loop runs, including a modal dialog's own
    // loop. The object must therefore exist before the action that opens the dialog.
    explicit FileDialogAnswer(bool confirm) : m_confirm(confirm)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(20);
    }
    // Holds the dialog's first selected file. It stays empty until a dialog has been answered.
    QString offered;
    QString folder;

private:
    void answer()
    {
        // Ticks that find no visible file dialog return and keep polling. After the first answer
        // the timer stops, so only one dialog is ever answered per object.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        m_timer.stop();
        offered = dialog->selectedFiles().value(0);
        folder = dialog->directory().absolutePath();
        // Invoked by slot name, so the dialog closes its own loop exactly as its buttons would.
        QMetaObject::invokeMethod(dialog, m_confirm ? "accept" : "reject");
    }

    QTimer m_timer;
    bool m_confirm;
};

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}
} // namespace

/// The real window as a blogger meets it: nothing lost at exit, the keyboard, the window's size.
class TestDesktopHabits final : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives three values: the button queued for the save prompt, whether the window
    // should close, and how many entries the file should hold afterwards. The start list has 2
    // entries, and only Save adds the third.
    void exitAsksToSaveAnAddedCarnival_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("savedEntries");
        QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false << 2;
        QTest::newRow("Discard exits") << int(QMessageBox::Discard) << true << 2;
        QTest::newRow("Save writes the list") << int(QMessageBox::Save) << true << 3;
    }
    void exitAsksToSaveAnAddedCarnival()
    {
        QFETCH(int, choice);
        QFETCH(bool, closed);
        QFETCH(int, savedEntries);
        ProgramHarness program(threeCarnivals());
        const QString path = writeStartList(program.folder.path());
        QVERIFY(program.start());
        MainWindow& window = program.window();
        // The title starts without the trailing asterisk that marks unsaved changes.
        QCOMPARE(window.windowTitle(), QString("Vorlix Pro 3"));

        // The user picks the third carnival in the page and adds it.
        BrowserView& view = program.windows->view1();
        // Setting the page field's value is enough for the add button to read it. The new row
        // lands at index 2, after the two reopened rows.
        view.setAttribute(view.elementsNamed("id").first(), "value", "13");
        window.findChild<QPushButton*>("addItemButton")->click();
        QCOMPARE(program.form().currentList.cell(Column::Carnival, 2), QString("Gamma Carnival"));
        QCOMPARE(window.windowTitle(), QString("Vorlix Pro 3*"));

        // The fake message box answers the next prompt with this row's button. A dialog answer is
        // armed in every row, but only Save opens a file dialog for it to confirm.
        program.boxes.choices.enqueue(QMessageBox::StandardButton(choice));
        FileDialogAnswer dialog(true); // Save's dialog, confirmed with the name it offers
        window.findChild<QAction*>("Exit1")->trigger();

        // Exactly one prompt appears, naming the list by its file name without the extension.
        QCOMPARE(program.boxes.texts, QStringList{"Save changes to Travel?"});
        QCOMPARE(program.boxes.titles, QStringList{"Vorlix Pro"});
        QCOMPARE(window.isVisible(), !closed);
        CarnivalList saved;
        // loadFile returns the number of entries read. Cancel and Discard leave the 2 written at
        // start; Save gives 3.
        QCOMPARE(loadFile(path, u'\t', saved), savedEntries);
        if (choice == QMessageBox::Save) {
            QCOMPARE(dialog.offered, path);
            QCOMPARE(saved.entry(2).carnival, QString("Gamma Carnival"));
        }
        // Cancel leaves the window open with the unsaved mark still in its title.
        if (!closed)
            QCOMPARE(window.windowTitle(), QString("Vorlix Pro 3*"));
    }

    void ctrlSOffersTheCurrentListsName()
    {
        ProgramHarness program(threeCarnivals());
        const QString path = writeStartList(program.folder.path());
        QVERIFY(program.start());
        // Activating the window and focusing the grid first lets the shortcut reach the window
        // from the grid.
        program.window().activateWindow();
        program.window().grid1()->setFocus();

        // This answer cancels, so nothing is written and only what the dialog offered is checked.
        FileDialogAnswer dialog(false);
        QTest::keyClick(program.window().grid1(), Qt::Key_S, Qt::ControlModifier);
        // QTRY_COMPARE keeps the event loop running until the timer has answered the dialog.
        QTRY_COMPARE(dialog.offered, path);
        QCOMPARE(dialog.folder, folderOf(path));

        // Ctrl+Shift+S asks for another name in the same folder.
        program.window().activateWindow();
        // The modal dialog took activation away, so the window must be active again before the
        // next shortcut.
        QTRY_VERIFY(program.window().isActiveWindow());
        FileDialogAnswer another(false);
        QTest::keyClick(program.window().grid1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(another.folder, folderOf(path));
        // Save As offers a name other than the current file, in the same folder.
        QVERIFY(another.offered != path);
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" / ")));
    }

    void theFileMenuListsItsCommandsWithTheirKeys()
    {
        ProgramHarness program;
        // Each action is looked up by object name and must carry exactly this shortcut. A missing
        // action fails with its name as the message.
        const QList<std::pair<const char*, QKeySequence>> items = {
            {"openListAction", QKeySequence("Ctrl+O")},     {"saveAction", QKeySequence("Ctrl+S")},
            {"saveAsAction", QKeySequence("Ctrl+Shift+S")}, {"Exit1", QKeySequence("Ctrl+Q")},
            {"quickFinderAction", QKeySequence("Ctrl+F")},  {"refreshAction", QKeySequence("F5")},
        };
        for (const auto& [name, keys] : items) {
            auto* action = program.window().findChild<QAction*>(name);
            QVERIFY2(action, name);
            QCOMPARE(action->shortcut(), keys);
        }
        // The ampersand marks the menu mnemonic letter.
        QCOMPARE(program.window().findChild<QAction*>("openListAction")->text(), QString("&Open List..."));
        QCOMPARE(program.window().findChild<QAction*>("saveAsAction")->text(), QString("Save &As..."));
    }

    void enlargingTheWindowWidensTheGridAndKeepsTheButtonsBesideIt()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        MainWindow& window = program.window();
        CarnivalGridView* grid = window.grid1();
        auto* quickFind = window.findChild<QPushButton*>("quickFindButton");
        auto* openList = window.findChild<QPushButton*>("openListButton");
        const QRect gridBefore = grid->geometry();
        // Gap between the grid's right edge and the Quick Find button. If it stays equal after the
        // resize, the buttons moved with the grid's right edge.
        const int gapBefore = quickFind->x() - grid->geometry().right();
        const QPoint openListBefore = openList->pos();
        const QSize viewBefore = program.windows->view1().widget()->size();
        QCOMPARE(gridBefore, QRect(119, 36, 427, 152)); // the start size is as designed

        // The window grows 300 px in each direction. The grid must take at least the full 300 px
        // of width, the Open List button must stay put, and the page view must grow both ways.
        window.resize(window.width() + 300, window.height() + 300);
        // Waits, because the layout is applied from the event loop after the resize.
        QTRY_VERIFY(grid->width() >= gridBefore.width() + 300);
        QVERIFY(grid->height() > gridBefore.height());
        QCOMPARE(quickFind->x() - grid->geometry().right(), gapBefore);
        QCOMPARE(openList->pos(), openListBefore);
        QVERIFY(program.windows->view1().widget()->width() > viewBefore.width());
        QVERIFY(program.windows->view1().widget()->height() > viewBefore.height());
        // Nothing below the grid runs into it.
        auto* listSize = window.findChild<QLabel*>("listTotalLabel");
        // The label's top must stay below the grid's bottom edge.
        QVERIFY(listSize->geometry().top() > grid->geometry().bottom());
    }

    void theGridsKeyboardSkipsTheRefColumns()
    {
        ProgramHarness program(threeCarnivals());
        writeStartList(program.folder.path());
        QVERIFY(program.start());
        CarnivalGridView* grid = program.window().grid1();
        // The ref columns are hidden in the real window as well.
        for (int column : {2, 3})
            QVERIFY(grid->isColumnHidden(column));
        program.window().activateWindow();
        grid->setFocus();
        // Focus follows activation asynchronously, so the test waits for it.
        QTRY_VERIFY(grid->hasFocus());
        // Down moves from row 0 to row 1 of the two reopened rows.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(program.form().currentList.currentRow(), 1);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QVERIFY(grid->currentIndex().column() <= 1);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        // Tab moves focus out of the grid instead of to the next cell.
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
    }

    void enterInThePermalinkFieldPostsNothing()
    {
        ProgramHarness program(threeCarnivals());
        writeStartList(program.folder.path());
        QVERIFY(program.start());
        QWebEngineView* view = program.windows->view1().widget();
        bool focused = false;
        // The script focuses the post_url field and reports whether it became the active element.
        // The result arrives through the callback, so QTRY_VERIFY waits for it.
        view->page()->runJavaScript(
            "var f = document.getElementsByName('post_url')[0]; f.focus(); document.activeElement === f",
            [&focused](const QVariant& result) { focused = result.toBool(); });
        QTRY_VERIFY(focused);
        // Keys go to the web view's focus proxy, the widget that receives its keyboard input.
        QTest::keyClicks(view->focusProxy(), "http://blog.test/post");
        QTRY_COMPARE(program.windows->view1().fieldValue("post_url"), QString("http://blog.test/post"));
        // The spy starts here so that only loads after Return are counted.
        QSignalSpy loads(&program.windows->view1(), &BrowserView::loadStarted);

        QTest::keyClick(view->focusProxy(), Qt::Key_Return);
        QVERIFY(program.settle());
        // After settling, 1.5 s more gives a late form post time to start a load or reach the test
        // directory.
        QTest::qWait(1500);
        QVERIFY(loads.isEmpty());
        QVERIFY(program.directory.submissions().isEmpty());

        // The program's own submit still posts, and a row click still sets the form.
        program.window().findChild<QPushButton*>("manualSubmitButton")->click();
        QVERIFY(program.settle());
        QTRY_COMPARE(program.directory.submissions().size(), 1);
        QCOMPARE(program.directory.submissions().first().postUrl, QString("http://blog.test/post"));
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" / ")));
    }

    void quickFinderSelectsItsKeywordAndFindsOnEnter()
    {
        ProgramHarness program(threeCarnivals());
        QVERIFY(program.start());
        QuickFinderWindow& finder = program.windows->quickFinderWindow();
        // Emitting the form's request opens the finder the way the program does.
        emit program.form().showQuickFinderRequested();
        QVERIFY(finder.isVisible());
        auto* keyword = finder.findChild<QLineEdit*>("keywordBox");
        keyword->setFocus();
        QTest::keyClicks(keyword, "beta");
        QTest::keyClick(keyword, Qt::Key_Return);
        // Searching for the lower-case "beta" must yield "Beta Round-up" as the first result.
        QTRY_COMPARE(program.windows->quickFinder().results.cell(Column::Carnival, 0),
                     QString("Beta Round-up"));

        finder.findChild<QPushButton*>("closeFinderButton")->click();
        QVERIFY(!finder.isVisible());
        emit program.form().showQuickFinderRequested();
        // Reopening selects the previous keyword whole, so typing replaces it and the box reads
        // "gamma", not "betagamma".
        QCOMPARE(keyword->selectedText(), QString("beta"));
        QTest::keyClicks(keyword, "gamma");
        QCOMPARE(keyword->text(), QString("gamma"));
    }

    void quickFinderStandsBesideTheMainWindow_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // Finder size 445×560 on a 1920×1080 screen. With room on the right, x is 100+700=800 and
        // y keeps the top, 50. With room only on the left, 1700+445 exceeds 1920, so x is
        // 1000−445=555.
        QTest::newRow("room on the right") << QRect(100, 50, 700, 600) << QPoint(800, 50);
        QTest::newRow("room on the left only") << QRect(1000, 50, 700, 600) << QPoint(555, 50);
        // Neither side fits (1800+445>1920 and 0−445<0), so x is 1920−445=1475.
        QTest::newRow("no room: at the screen's right edge") << QRect(0, 0, 1800, 1000) << QPoint(1475, 0);
        // A top of 700 plus 560 exceeds 1080, so y becomes 1080−560=520.
        QTest::newRow("owner low on the screen: bottom edge kept")
            << QRect(100, 700, 700, 300) << QPoint(800, 520);
        // The top of −40 is raised to the screen's top, 0.
        QTest::newRow("owner above the screen's top") << QRect(100, -40, 700, 600) << QPoint(800, 0);
    }
    void quickFinderStandsBesideTheMainWindow()
    {
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        // placeBeside takes the main window's rect, the finder's size and the screen, and returns
        // the finder's top-left point.
        QCOMPARE(QuickFinderWindow::placeBeside(main, QSize(445, 560), QRect(0, 0, 1920, 1080)), expected);
        const QRect placed(QuickFinderWindow::placeBeside(main, QSize(445, 560), QRect(0, 0, 1920, 1080)),
                           QSize(445, 560));
        // In every row the whole finder rect must lie on the screen.
        QVERIFY(QRect(0, 0, 1920, 1080).contains(placed));
    }

    // Without a window manager nothing else would pick a window: closing the Quick Finder gives the
    // keyboard focus back to the main window. The finder opens whole on the screen, its frame
    // included, even beside a main window at the screen's right edge.
    void closingTheQuickFinderGivesTheFocusBackToTheMainWindow()
    {
        ProgramHarness program(threeCarnivals());
        QVERIFY(program.start());
        const QRect screen = program.window().screen()->availableGeometry();
        // The window moves so its frame's right edge meets the screen's right edge; right()+1 is
        // needed because QRect::right() is x+width−1. This leaves no room on the right.
        program.window().move(screen.right() + 1 - program.window().frameGeometry().width(), screen.top());
        program.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.window()));
        emit program.form().showQuickFinderRequested();
        QuickFinderWindow& finder = program.windows->quickFinderWindow();
        // Frame geometry is checked, so the window decorations must fit on the screen too.
        QVERIFY(screen.contains(finder.frameGeometry()));
        QVERIFY(QTest::qWaitForWindowActive(&finder));

        finder.findChild<QPushButton*>("closeFinderButton")->click();

        QVERIFY(!finder.isVisible());
        // Activation arrives asynchronously after the close.
        QTRY_COMPARE(QApplication::activeWindow(), &program.window());
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &program.window());
    }

    // A list file dropped anywhere on the window, its page included, opens as a list; File > Open
    // Recent then names it.
    void aListDroppedOnTheWindowOpens_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("on the page") << "page";
        QTest::newRow("on the list") << "grid";
    }

    void aListDroppedOnTheWindowOpens()
    {
        QFETCH(QString, target);
        ProgramHarness program(threeCarnivals());
        QVERIFY(program.start());
        CarnivalList list;
        list.setRows(1);
        list.setEntry(0, {"Gamma Carnival", "No Category", "13", "0"});
        const QString path = program.folder.filePath("Dropped.bcl");
        saveTabDelimited(path, list);
        // On the page, events go to the web view's focus proxy. On the grid, they go to its
        // viewport, where item views take drag events.
        QWidget* widget = target == "page" ? program.windows->view1().widget()->focusProxy()
                                           : static_cast<QWidget*>(program.window().grid1()->viewport());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = widget->rect().center();

        // The drag enter must be accepted for the list drop to be allowed there.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);

        // The label shows the file name without its extension.
        QTRY_COMPARE(program.window().findChild<QLabel*>("listNameLabel")->text(), QString("Dropped"));
        QCOMPARE(program.form().currentList.cell(Column::Carnival, 0), QString("Gamma Carnival"));
        // The page stays on the submit URL, so the view does not navigate to the dropped file.
        QCOMPARE(program.windows->view1().url(), program.submitUrl()); // not shown as a page
        auto* recent = program.window().findChild<QMenu*>("openRecentMenu");
        QVERIFY(recent);
        // Emitting aboutToShow fills the menu as opening it would. The newest entry comes first,
        // numbered &1.
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().first()->text(), QString("&1 Dropped.bcl"));

        // A file that is no list is left to the view as before.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(program.folder.filePath("notes.txt"))});
        QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        // The event is ignored before sending, so it reads as accepted only if a handler accepts
        // it.
        refused.ignore();
        QApplication::sendEvent(program.window().grid1()->viewport(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void theWindowsPlaceIsRememberedForTheNextRun()
    {
        const QRect place(40, 30, 900, 700);
        {
            ProgramHarness program(threeCarnivals());
            QVERIFY(program.start());
            program.window().setGeometry(place);
            // The close must succeed. The inner scope then ends the first program before the
            // second one starts and must come up at the same place.
            QVERIFY(program.window().close());
        }
        ProgramHarness again(threeCarnivals());
        QVERIFY(again.start());
        QCOMPARE(again.window().geometry(), place);
    }

    // Ctrl+Z takes back Delete Item on the list; typed in one of the page's fields it is the
    // page's own undo and leaves the list alone.
    void ctrlZUndoesADeleteButNotInThePage()
    {
        ProgramHarness program(threeCarnivals());
        writeStartList(program.folder.path());
        QVERIFY(program.start());
        // Keys go to the window handle, so focus decides whether the page or the list gets Ctrl+Z.
        QWindow* window = program.window().windowHandle();
        program.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.window()));
        CarnivalList& list = program.form().currentList;
        list.setCurrentRow(0);
        // Deleting row 0 moves Beta Round-up to the top and enables the undo action, which is
        // named after the command.
        program.window().findChild<QPushButton*>("deleteItemButton")->click();
        QCOMPARE(list.cell(Column::Carnival, 0), QString("Beta Round-up"));
        auto* undo = program.window().findChild<QAction*>("undoAction");
        QVERIFY(undo && undo->isEnabled());
        QCOMPARE(undo->text(), QString("&Undo Delete Item"));

        QWidget* page = program.windows->view1().widget()->focusProxy();
        page->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page);
        // With the page focused, Ctrl+Z leaves the list unchanged.
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(list.cell(Column::Carnival, 0), QString("Beta Round-up"));

        program.window().grid1()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), program.window().grid1());
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        // With the grid focused, Ctrl+Z restores Alpha Weekly at row 0 and the total of 2. With
        // nothing left to undo, the action is disabled.
        QCOMPARE(list.cell(Column::Carnival, 0), QString("Alpha Weekly"));
        QCOMPARE(program.window().findChild<QLabel*>("listTotalLabel")->text(), QString("2"));
        QVERIFY(!undo->isEnabled());
    }
};

QTEST_MAIN(TestDesktopHabits)
#include "TestDesktopHabits.moc"
