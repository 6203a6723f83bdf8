// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleNames.h"
#include "ProgramHarness.h"
#include "gui/AboutBox.h"
#include "gui/CarnivalGridView.h"
#include "lists/ListFile.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

// Stands in for the desktop's handler of local files, which would start a document viewer.
class OpenedFiles final : public QObject
{
    Q_OBJECT

public:
    // Sends every file URL that the desktop services are asked to open to open() instead, calling
    // it by name; that is why open is Q_INVOKABLE.
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // Removes the handler, so file URLs after this object is gone go to the desktop again.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }

    QList<QUrl> urls;
};

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void opensWithBothTabsAndTheFormLoaded()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        MainWindow& window = program.window();
        QCOMPARE(window.windowTitle(), QString("Vorlix Pro 3"));
        QCOMPARE(window.pageControl()->count(), 2);
        QCOMPARE(window.pageControl()->tabText(0), QString("Submit to Blog Carnivals"));
        QCOMPARE(window.pageControl()->tabText(1), QString("Create a New List"));
        // The first tab's view loads the submit page, and it must hold exactly one element named
        // "id".
        QCOMPARE(program.windows->view1().url(), program.submitUrl());
        QCOMPARE(program.windows->view1().elementsNamed("id").size(), 1);
        QCOMPARE(window.findChild<QLabel*>("listTotalLabel")->text(), QString("0"));
        QVERIFY(!window.findChild<QLabel*>("submittingLabel")->isVisible());
        QCOMPARE(window.findChild<QPushButton*>("autoSubmitButton")->toolTip(),
                 QString("Automatically submit, starting from any point in your list"));
        // Starting up raises no message box; any that did are listed in the failure.
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" / ")));
        using AccessibleNames::unnamedControls;
        QVERIFY(AccessibleNames::readsAsWindow(window));
        QVERIFY2(unnamedControls(window).isEmpty(), qPrintable(unnamedControls(window).join(", ")));
        // The second tab's controls are checked again after switching to it, because they are
        // shown only then.
        window.pageControl()->setCurrentIndex(1);
        QVERIFY2(unnamedControls(window).isEmpty(), qPrintable(unnamedControls(window).join(", ")));
    }

    // Tab goes round the whole window and into the form; wherever it lands, a screen reader has a
    // name to say, the form's view included.
    void tabReachesEveryPartWithANameToSay()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        program.window().activateWindow();
        auto* first = program.window().findChild<QPushButton*>("openListButton");
        first->setFocus();
        QStringList reached;
        QStringList silent;
        // Sixty presses are enough to go round the window more than once. Every name reached is
        // kept once, and any focused widget without a spoken name is listed by object name and
        // class.
        for (int press = 0; press < 60; ++press) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            const QString name = QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
            if (!reached.contains(name))
                reached.append(name);
            if (!AccessibleNames::speaks(name))
                silent.append(focus->objectName() + u':' +
                              QString::fromLatin1(focus->metaObject()->className()));
            QTest::keyClick(focus, Qt::Key_Tab);
            QTest::qWait(30); // the page moves its own focus in its own time
        }
        // No stop on the way had a silent name.
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(", ")));
        for (const char* part : {"Open List", "Current List", "Auto Submit", "Reset Page",
                                 "Carnival submission form", "Submit to Blog Carnivals"})
            QVERIFY2(reached.contains(QString::fromUtf8(part)),
                     qPrintable(QString::fromUtf8(part) + " not reached: " + reached.join(", ")));
    }

    // Each tab's "<<", ">>" and "Refresh" follow their own view's state, as the logic tells it.
    void navigationButtonsFollowTheirTab()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        const auto button = [&](const char* name) { return program.window().findChild<QPushButton*>(name); };
        // Only the new-list tab's buttons follow this state; the first tab's buttons keep their
        // own.
        emit program.form().navigationChanged(
            Tab::NewList, {.canGoBack = false, .canGoForward = true, .canRefresh = false});
        QVERIFY(!button("newListBackButton")->isEnabled());
        QVERIFY(button("newListForwardButton")->isEnabled());
        QVERIFY(!button("newListRefreshButton")->isEnabled());
        // The first tab's buttons keep what its own view said.
        QCOMPARE(button("backButton")->isEnabled(), program.form().navigation(Tab::CurrentList).canGoBack);
        QCOMPARE(button("refreshButton")->isEnabled(),
                 program.form().navigation(Tab::CurrentList).canRefresh);
        // The change for the first tab must not reach the new-list tab, whose back button stays
        // off.
        emit program.form().navigationChanged(Tab::CurrentList,
                                              {.canGoBack = true, .canGoForward = false, .canRefresh = true});
        QVERIFY(!button("forwardButton")->isEnabled());
        QVERIFY(!button("newListBackButton")->isEnabled());
    }

    // As when a list is opened from the file manager: `vorlix-pro path/to/list.bcl`.
    void opensTheListNamedOnTheCommandLine()
    {
        QTemporaryDir lists;
        const QString path = lists.filePath("Named list.bcl");
        CarnivalList list;
        list.setRows(2);
        list.setEntry(0, {"First Carnival", "No Category", "11", "0"});
        list.setEntry(1, {"Second Carnival", "Cars", "12", "3"});
        // The list is saved to disk and its path is passed as the harness's last argument, as a
        // file named on the command line would be.
        saveTabDelimited(path, list);

        ProgramHarness program(CarnivalCatalog::sample(), 0, {}, {}, path);
        QVERIFY(program.start());
        // The label shows the file's name without its extension.
        QCOMPARE(program.window().findChild<QLabel*>("listNameLabel")->text(), QString("Named list"));
        // The total counts both entries.
        QCOMPARE(program.window().findChild<QLabel*>("listTotalLabel")->text(), QString("2"));
        QCOMPARE(program.window().grid1()->model()->index(1, 0).data().toString(),
                 QString("Second Carnival"));
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" / ")));
        // Opened as it stands on disk: nothing to save.
        QVERIFY2(!program.window().windowTitle().contains('*'), qPrintable(program.window().windowTitle()));
    }

    // The working folder's copy of the document comes first; the program's folder holds one too.
    void f1ShowsItsMessageThenOpensTheHelpDocument()
    {
        ProgramHarness program;
        OpenedFiles opened;
        // The document is created in the harness's folder before start, so that copy is the one
        // found.
        QFile document(QDir(program.folder.path()).filePath("VorlixPro_Help.pdf"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.close();
        QVERIFY(program.start());
        auto* grid = program.window().grid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F1);
        // Waits for the open, since it comes only after the message box.
        QTRY_COMPARE(opened.urls.size(), 1);
        QCOMPARE(program.boxes.texts, QStringList{"F1 Pressed"});
        // The box's title is checked apart from its text.
        QCOMPARE(program.boxes.titles[0], QString("Vorlix Pro"));
        // Both paths are compared in canonical form, so differences in separators or links do not
        // matter.
        QCOMPARE(QFileInfo(opened.urls[0].toLocalFile()).canonicalFilePath(),
                 QFileInfo(document).canonicalFilePath());
    }

    void deleteItemFromTheGridByKeyboardAndButton()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        CarnivalList& list = program.form().currentList;
        // Two filled rows and a blank third one.
        list.setRows(3);
        list.setEntry(0, {"A", "No Category", "1", "0"});
        list.setEntry(1, {"B", "No Category", "2", "0"});
        program.window().grid1()->setFocus();
        // Down moves from row 0 to row 1, which becomes current.
        QTest::keyClick(program.window().grid1(), Qt::Key_Down);
        QCOMPARE(list.currentRow(), 1);
        program.window().findChild<QPushButton*>("deleteItemButton")->click();
        // Deleting row B leaves A followed by the blank row, so the total drops to one.
        QCOMPARE(list.rows(), 2);
        QCOMPARE(list.cell(Column::Carnival, 1), QString());
        QCOMPARE(program.window().findChild<QLabel*>("listTotalLabel")->text(), QString("1"));
    }

    void aboutBoxShowsTheVersionAndHidesOnOk()
    {
        ProgramHarness program;
        QVERIFY(program.start());
        // Asking twice must not make a second box.
        emit program.form().showAboutRequested();
        emit program.form().showAboutRequested();
        AboutBox& about = program.windows->aboutBox();
        QVERIFY(about.isVisible());
        QCOMPARE(program.window().findChildren<AboutBox*>().size(), 1);
        QVERIFY(about.findChild<QLabel*>("Version")->text().startsWith("Version "));
        QCOMPARE(about.findChild<QLabel*>("Comments")->text(), QString("License: GNU GPL 3 or later"));
        const QWidget* panel = about.findChild<QWidget*>("submitPanel");
        // Each label must lie inside the panel's contents, so none is cut off.
        for (const QLabel* label : panel->findChildren<QLabel*>())
            QVERIFY2(panel->contentsRect().contains(label->geometry()), qPrintable(label->objectName()));
        QVERIFY(AccessibleNames::readsAsWindow(about));
        QVERIFY2(AccessibleNames::unnamedControls(about).isEmpty(),
                 qPrintable(AccessibleNames::unnamedControls(about).join(", ")));
        about.findChild<QPushButton*>("OKButton")->click();
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
