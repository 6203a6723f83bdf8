// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "app/BuildConfig.h"
#include "app/MainController.h"
#include "lists/ListFile.h"
#include "lists/RowOperations.h"
#include "lists/StateFile.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"
#include "mock/FakeWizardView.h"
#include "mock/LocalHttpServer.h"
#include "site/SubmitPage.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The form address the tests expect is this site plus "/bc/submit.php".
const QString kSite = "http://127.0.0.1:8123";
// Compared word for word with the question the desktop is asked.
const QString kClearQuestion =
    "Are you sure you want to clear the list?\n\nChanges are not permanent until you click \"Save\"";

// The members are built in the order they are declared. desktop, network and both views therefore
// exist before form takes references to them; moving form above them would pass references to
// unbuilt objects.
struct Fixture
{
    FakeDesktop desktop;
    FakeNetwork network;
    FakePage view1;
    FakePage view2;
    MainController form{desktop, network, view1, view2, AppSettings{kSite, {}, {}}};

    // For example, fill(grid, 3, true) makes 4 rows: "Carnival 0" to "Carnival 2" with ids 100 to
    // 102, and one blank row last.
    void fill(CarnivalList& grid, int entries, bool trailingBlank)
    {
        grid.setRows(entries + (trailingBlank ? 1 : 0));
        for (int row = 0; row < entries; ++row)
            grid.setEntry(row,
                          {QString("Carnival %1").arg(row), "No Category", QString::number(100 + row), "0"});
    }
};

// Runs the test in a working folder of its own, as the program looks files up there.
class WorkingFolder
{
public:
    // m_dir is declared first, so the temporary folder exists before it becomes current. The
    // destructor's body restores the old folder before m_dir removes the temporary one.
    WorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
} // namespace

class TestMainController final : public QObject
{
    Q_OBJECT

private slots:
    void startsWithEmptyListsAndLoadsTheForm()
    {
        WorkingFolder folder;
        Fixture f;
        // A fresh controller is not submitting before start().
        QVERIFY(!f.form.isSubmitting());
        QSignalSpy names(&f.form.listFiles, &ListFiles::listNameChanged);
        QSignalSpy status(&f.form, &MainController::statusMessage);
        f.form.start();
        // start() leaves the current list empty and fires no name change. Only view1 loads the
        // form, one status line appears, and no box is shown.
        QCOMPARE(f.form.currentList.carnivalCount(), 0);
        QCOMPARE(names.size(), 0);
        QCOMPARE(f.view1.navigations, QStringList{kSite + "/bc/submit.php"});
        QVERIFY(f.view2.navigations.isEmpty());
        QCOMPARE(status.size(), 1);
        QVERIFY(!status.first().first().toString().isEmpty());
        QVERIFY(f.desktop.messages.isEmpty());
    }

    void secondViewLoadsTheFormOnceWhenThePageControlFirstTakesTheFocusOrItsTabIsShown_data()
    {
        // Each sequence mixes focus and tab changes. Every one must leave exactly one form load on
        // view2.
        QTest::addColumn<QList<int>>("steps"); // -1: the tabs take the focus; else the tab shown
        QTest::newRow("focus twice") << QList<int>{-1, -1};
        // Showing tab 1, then tab 0, then tab 1 again still loads the form only once.
        QTest::newRow("tab shown without the focus") << QList<int>{1, 0, 1};
        QTest::newRow("focus, then tab shown") << QList<int>{-1, 1};
        QTest::newRow("tab shown, then focus") << QList<int>{1, -1};
    }
    void secondViewLoadsTheFormOnceWhenThePageControlFirstTakesTheFocusOrItsTabIsShown()
    {
        QFETCH(QList<int>, steps);
        Fixture f;
        for (int step : steps)
            step < 0 ? f.form.tabsFocused() : f.form.tabChanged(step);
        QCOMPARE(f.view2.navigations, QStringList{kSite + "/bc/submit.php"});
    }

    void deleteItem_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("trailingBlank");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("label");
        // An empty list with its blank row keeps 1 row and a count of 0: there is nothing to
        // delete.
        QTest::newRow("empty list: nothing, label kept") << 0 << true << 0 << 1 << "0";
        // Deleting the only entry leaves one blank row rather than none.
        QTest::newRow("only row holds an entry") << 1 << false << 0 << 1 << "0";
        // Three entries with row 2 current leave 2 rows and 2 entries.
        QTest::newRow("last row current") << 3 << false << 2 << 2 << "2";
        // With the trailing blank row current, 4 rows become 3 and all 3 entries remain.
        QTest::newRow("trailing blank row current") << 3 << true << 3 << 3 << "3";
    }

    void deleteItem()
    {
        QFETCH(int, entries);
        QFETCH(bool, trailingBlank);
        QFETCH(int, current);
        Fixture f;
        f.fill(f.form.currentList, entries, trailingBlank);
        f.form.currentList.setCurrentRow(current);
        f.form.deleteRow(Tab::CurrentList);
        QTEST(f.form.currentList.rows(), "rowsAfter");
        QTEST(QString::number(f.form.currentList.carnivalCount()), "label");
        // Deleting on the current list neither reloads view1 nor asks a question.
        QVERIFY(f.view1.navigations.isEmpty());
        QVERIFY(f.desktop.questions.isEmpty());
    }

    void deleteItemOnTheNewListMakesTheLastEntryCurrent()
    {
        Fixture f;
        f.fill(f.form.newList, 4, true);
        f.form.newList.setCurrentRow(0);
        f.form.deleteRow(Tab::NewList);
        // 4 entries plus a blank row become 4 rows holding 3 entries. The current row moves to 2,
        // the last entry, not to the trailing blank row 3.
        QCOMPARE(f.form.newList.rows(), 4);
        QCOMPARE(f.form.newList.currentRow(), 2);
        QCOMPARE(f.form.newList.carnivalCount(), 3);
    }

    void clearList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("label");
        // A single row holding an entry is left as it was, without a question.
        QTest::newRow("one row holding an entry: no question") << 1 << QList<bool>{} << 0 << 1 << "1";
        // Answering No keeps all 3 entries; answering Yes in the next row leaves one blank row.
        QTest::newRow("answered No") << 3 << QList<bool>{false} << 1 << 3 << "3";
        QTest::newRow("answered Yes") << 3 << QList<bool>{true} << 1 << 1 << "0";
    }

    void clearList()
    {
        QFETCH(int, rows);
        QFETCH(QList<bool>, answers);
        // Each row runs once per tab, with a fresh fixture each time, so both lists behave alike.
        for (const bool secondList : {false, true}) {
            Fixture f;
            CarnivalList& grid = secondList ? f.form.newList : f.form.currentList;
            const CarnivalList& other = secondList ? f.form.currentList : f.form.newList;
            f.fill(grid, rows, false);
            QSignalSpy names(&f.form.listFiles, &ListFiles::listNameChanged);
            // The queued answers are the replies to the questions the controller asks.
            f.desktop.answers.append(answers);
            secondList ? f.form.clearList(Tab::NewList) : f.form.clearList(Tab::CurrentList);
            QTEST(int(f.desktop.questions.size()), "questions");
            if (!f.desktop.questions.isEmpty()) {
                QCOMPARE(f.desktop.questions[0].text, kClearQuestion);
                QCOMPARE(f.desktop.questions[0].icon, Desktop::Icon::Warning);
            }
            QTEST(grid.rows(), "rowsAfter");
            QTEST(QString::number(grid.carnivalCount()), "label");
            // Clearing one tab's list never touches the other.
            QCOMPARE(other.carnivalCount(), 0);
            QCOMPARE(names.size(), 0); // the list keeps its name
        }
    }

    void aViewWithoutDocumentReportsItsTabsError_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("message");
        // Each tab's message names its own view, so both tabs are checked.
        QTest::newRow("currentListView")
            << 0 << "Couldn't convert the EmbeddedWB1.Document to an IHTMLDocument2";
        QTest::newRow("newListView") << 1 << "Couldn't convert the WebBrowser2.Document to an IHTMLDocument2";
    }

    void aViewWithoutDocumentReportsItsTabsError()
    {
        QFETCH(int, tab);
        QFETCH(QString, message);
        Fixture f;
        FakePage& view = tab == 0 ? f.view1 : f.view2;
        view.unloadDocument();
        emit view.pageLoaded(); // reaches the general error report, and the program goes on
        // Exactly one box, and no exception escapes the signal.
        QCOMPARE(f.desktop.messages, QStringList{message});
    }

    void navigationFollowsEachView()
    {
        Fixture f;
        QList<Tab> changed;
        connect(&f.form, &MainController::navigationChanged, this, [&](Tab tab) { changed.append(tab); });
        // A state from view1 changes only the current list's navigation. The new list still keeps
        // canGoForward.
        emit f.view1.navigationStateChanged(1, false);
        QVERIFY(!f.form.navigation(Tab::CurrentList).canGoForward);
        QVERIFY(f.form.navigation(Tab::NewList).canGoForward);
        // The same state again emits nothing, so "changed" ends with exactly one entry per tab.
        emit f.view1.navigationStateChanged(1, false); // no change: no signal
        // While view2 is busy, its tab can neither go back nor refresh; view1's tab can still
        // refresh.
        f.view2.setBusy(true);
        emit f.view2.navigationStateChanged(2, false);
        QVERIFY(!f.form.navigation(Tab::NewList).canGoBack);
        QVERIFY(!f.form.navigation(Tab::NewList).canRefresh);
        QVERIFY(f.form.navigation(Tab::CurrentList).canRefresh);
        QCOMPARE(changed, (QList<Tab>{Tab::CurrentList, Tab::NewList}));
    }

    void refreshAndResetUseTheTabsOwnView()
    {
        Fixture f;
        const QString form = f.form.submitPageAddress();
        f.view1.loadSubmissionForm(form);
        f.view2.loadSubmissionForm(form);
        // Refresh reaches only the tab's own view.
        f.form.refreshPage(Tab::NewList);
        QCOMPARE(f.view2.refreshes, 1);
        QCOMPARE(f.view1.refreshes, 0);
        f.form.refreshPage(Tab::CurrentList);
        QCOMPARE(f.view1.refreshes, 1);

        // Even after view1 has moved elsewhere, reset navigates it back to the submission form.
        f.view1.setLocation("http://elsewhere/");
        f.form.resetPage(Tab::CurrentList);
        QCOMPARE(f.view1.navigations, QStringList{form});
        QVERIFY(f.view2.navigations.isEmpty());
        f.form.resetPage(Tab::NewList);
        QCOMPARE(f.view2.navigations, QStringList{form});
    }

    void deleteOnNewListSetsTheCarnival()
    {
        Fixture f;
        const FakeFormHandles form = f.view2.loadSubmissionForm(f.form.submitPageAddress());
        // Two entries and a blank row. Deleting row 0 makes the remaining "Boats & Ships" entry
        // current.
        f.form.newList.replaceRows(
            {{"Cars", "Classic", "12", "3"}, {"Boats & Ships", "Modern", "15", "4"}, {}}, 4);
        f.form.newList.setCurrentRow(0);
        f.form.deleteRow(Tab::NewList); // the last entry becomes current
        // The new entry's id "15" is chosen in view2's carnival field, and view1 receives no
        // calls.
        QCOMPARE(f.view2.chosenValue(form.carnival), QString("15"));
        QCOMPARE(f.view1.totalCalls(), 0);
    }

    // Start-up opens the list named on the command line; File > Save and Save As act on the list
    // of the tab in front.
    void startListAndFileCommandsFollowTheWindow()
    {
        WorkingFolder folder;
        CarnivalList named;
        named.replaceRows({{"Named", "No Category", "7", "0"}}, 4);
        // The list is written where the settings will name it, so start() has a file to open.
        saveTabDelimited(folder.path() + "/named.bcl", named);
        FakeDesktop desktop;
        FakeNetwork network;
        FakePage view1;
        FakePage view2;
        MainController form{desktop, network, view1, view2,
                            AppSettings{kSite, {}, {}, {}, folder.path() + "/named.bcl"}};
        form.start();
        QCOMPARE(form.currentList.cell(Column::Carnival, 0), QString("Named"));

        form.newList.replaceRows({{"New", "No Category", "8", "0"}}, 4);
        // Showing tab 1 makes the new list the one File > Save acts on.
        form.tabChanged(1);
        // The queued name is handed out when a file name is asked for, as the unnamed new list
        // needs one.
        desktop.fileNames.enqueue(folder.path() + "/new.bcl");
        form.saveActiveList();
        form.tabChanged(0);
        desktop.fileNames.enqueue(folder.path() + "/current.bcl");
        // Save As on tab 0 writes the list that was opened at start-up.
        form.saveActiveListAs();
        CarnivalList read;
        loadFile(folder.path() + "/new.bcl", ListFile::kDelimiter, read);
        QCOMPARE(read.cell(Column::Carnival, 0), QString("New"));
        loadFile(folder.path() + "/current.bcl", ListFile::kDelimiter, read);
        QCOMPARE(read.cell(Column::Carnival, 0), QString("Named"));
        // Any boxes are joined into the failure text.
        QVERIFY2(desktop.messages.isEmpty(), qPrintable(desktop.messages.join(" / ")));
    }

    void enterOnTheSecondTabAndOtherKeysDoNothing()
    {
        Fixture f;
        f.form.tabChanged(1);
        // 13 is Enter, typed on the second tab; 'a' goes to the first. Neither clicks anything or
        // shows a box.
        f.form.keyTyped(13);
        f.form.tabChanged(0);
        f.form.keyTyped('a');
        QVERIFY(f.view1.clicked.isEmpty());
        QVERIFY(f.desktop.messages.isEmpty());
    }

    void tabChangeSetsTheQuickFinderTarget()
    {
        Fixture f;
        QList<Tab> targets;
        connect(&f.form.quickFinder, &QuickFinderController::addTargetChanged, this,
                [&](Tab tab) { targets.append(tab); });
        // Each tab change emits the new add target once, in order.
        f.form.tabChanged(1);
        f.form.tabChanged(0);
        QCOMPARE(targets, (QList<Tab>{Tab::NewList, Tab::CurrentList}));
    }

    void helpKeyAndMenuFindTheDocumentInTheWorkingFolder()
    {
        WorkingFolder folder;
        QTemporaryDir program; // holds no help document
        FakeFolders folders;
        folders.currentFolder = folder.path();
        folders.programFolder = program.path();
        Fixture f;
        // This controller is built with the given folders, so the help document is looked up in
        // the test's own places.
        MainController form(f.desktop, f.network, f.view1, f.view2, AppSettings{kSite, {}, {}}, folders);
        const QString missing =
            "The VorlixPro help file does not exist\r\nYou may need to reinstall VorlixPro";
        form.helpKeyPressed();
        // With no document anywhere, F1 shows its own box and then the missing-file message, and
        // opens nothing.
        QCOMPARE(f.desktop.messages, (QStringList{"F1 Pressed", missing}));
        QVERIFY(f.desktop.openedDocuments.isEmpty());

        QFile document(QDir(folder.path()).filePath("VorlixPro_Help.pdf"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.close();
        f.desktop.messages.clear();
        form.helpKeyPressed();
        // Once the document is in the working folder, F1 and Help > Help each open it. That makes
        // 2 documents opened but only one "F1 Pressed" box.
        form.openHelp();
        QCOMPARE(f.desktop.messages, QStringList{"F1 Pressed"});
        QCOMPARE(f.desktop.openedDocuments.size(), 2);
        // Canonical paths are compared because the recorded path and the file's own path may name
        // the same file in different forms, such as through a symbolic link.
        QCOMPARE(QFileInfo(f.desktop.openedDocuments[0]).canonicalFilePath(),
                 QFileInfo(document).canonicalFilePath());
    }

    void openingAListSetsTheFormToItsFirstRow()
    {
        WorkingFolder folder;
        Fixture f;
        f.view1.loadSubmissionForm(SubmitPage::address(kSite));
        CarnivalList list;
        list.setRows(2);
        list.setEntry(0, {"Boats & Ships", "Modern", "15", "4"});
        list.setEntry(1, {"Cars", "Classic", "12", "3"});
        const QString path = QDir(folder.path()).filePath("boats.bcl");
        saveTabDelimited(path, list);
        f.desktop.fileNames.enqueue(path);
        // dispatch returns true when the action threw nothing.
        QVERIFY(f.form.dispatch([&] { f.form.openList(); }));
        // The form's id and category fields take the first row's values, 15 and 4.
        QCOMPARE(f.view1.chosenValue(f.view1.elementsNamed("id").first()), QString("15"));
        QCOMPARE(f.view1.chosenValue(f.view1.elementsNamed("category").first()), QString("4"));
        QVERIFY(f.desktop.messages.isEmpty());
    }

    // The list reopened at start has its first row selected: once the form has loaded, it shows that
    // row, as after Open List; a first row that is blank leaves the form as it came.
    void theListReopenedAtStartSetsTheFormOnceItLoads_data()
    {
        QTest::addColumn<bool>("blankFirstRow");
        QTest::addColumn<QString>("carnival");
        QTest::newRow("first row holds a carnival") << false << "15";
        // Here the entry is in row 1, so the id field keeps "0".
        QTest::newRow("blank first row") << true << "0";
    }

    void theListReopenedAtStartSetsTheFormOnceItLoads()
    {
        QFETCH(bool, blankFirstRow);
        WorkingFolder folder;
        Fixture f;
        CarnivalList list;
        list.setRows(2);
        list.setEntry(blankFirstRow ? 1 : 0, {"Boats & Ships", "Modern", "15", "4"});
        const QString path = QDir(folder.path()).filePath("boats.bcl");
        saveTabDelimited(path, list);
        // Records the list as the one to reopen at start-up.
        StateFile::write(path);
        // Each navigation of view1 loads the form, but pageLoaded is emitted by hand. That way the
        // test controls when the form counts as loaded.
        f.view1.onNavigate = [&](const QString& address) { f.view1.loadSubmissionForm(address); };

        f.form.start();
        QCOMPARE(f.view1.chosenValue(f.view1.elementsNamed("id").first()), QString("0")); // not yet loaded
        emit f.view1.pageLoaded();

        // Row 0 is current whether it is blank or not.
        QCOMPARE(f.form.currentList.currentRow(), 0);
        QTEST(f.view1.chosenValue(f.view1.elementsNamed("id").first()), "carnival");
        // Later loads (Refresh, an answer) leave the form to the user.
        f.view1.setAttribute(f.view1.elementsNamed("id").first(), "value", "12");
        emit f.view1.pageLoaded();
        QCOMPARE(f.view1.chosenValue(f.view1.elementsNamed("id").first()), QString("12"));
        QVERIFY2(f.desktop.messages.isEmpty(), qPrintable(f.desktop.messages.join(" / ")));
    }

    // When no program can open a page or the help document, a box gives the address to open by hand.
    void linksThatCannotOpenSayWhatToOpenByHand()
    {
        WorkingFolder folder;
        Fixture f;
        // Every open now fails. Each of the four link commands still records its address and shows
        // one box with that address.
        f.desktop.openDocumentResult = false;
        f.form.openFaqs();
        f.form.openVideoTutorial();
        f.form.openTestimonialPage();
        f.form.openBlog();
        QCOMPARE(f.desktop.openedDocuments.size(), 4);
        QVERIFY(f.desktop.openedDocuments[0].endsWith("/VorlixPro/faqs.php"));
        QVERIFY(f.desktop.openedDocuments[1].endsWith("/VorlixPro/Tutorial.php"));
        QVERIFY(f.desktop.openedDocuments[2].endsWith("/VorlixPro/SubmitTestimonial.php"));
        QCOMPARE(f.desktop.messages.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.desktop.messages[i],
                     "No web browser could open the page.\n\nOpen this address by hand:\n" +
                         f.desktop.openedDocuments[i]);

        QFile document(QDir(folder.path()).filePath("VorlixPro_Help.pdf"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.close();
        f.desktop.messages.clear();
        f.form.openHelp();
        // The box for the help document gives its full path in the working folder.
        QCOMPARE(f.desktop.messages,
                 QStringList{"No program could open the help document.\n\nOpen it by hand:\n" +
                             QDir::current().filePath("VorlixPro_Help.pdf")});

        // Once opening succeeds again, no box appears.
        f.desktop.openDocumentResult = true;
        f.desktop.messages.clear();
        f.form.openBlog();
        QVERIFY(f.desktop.messages.isEmpty());
    }

    void generalErrorReportShowsTheErrorAndGoesOn()
    {
        Fixture f;
        // dispatch catches the PageError, shows its text and returns false. The next dispatch
        // works as usual.
        QVERIFY(!f.form.dispatch([] { throw PageError("Couldn't convert the document"); }));
        QVERIFY(f.form.dispatch([] {}));
        QCOMPARE(f.desktop.messages, QStringList{"Couldn't convert the document"});
    }

    void startUpRunsTheWizardOnlyWhenAReleaseIsOffered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("runs");
        // A control file with "unconditional=1" offers a release. One with only "descr", or a 404,
        // offers nothing.
        QTest::newRow("offered") << 200 << QByteArray("[update]\nunconditional=1\n") << true;
        QTest::newRow("nothing new") << 200 << QByteArray("[update]\ndescr=same\n") << false;
        QTest::newRow("no control file") << 404 << QByteArray() << false;
    }

    void startUpRunsTheWizardOnlyWhenAReleaseIsOffered()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, control);
        QFETCH(bool, runs);
        WorkingFolder folder;
        LocalHttpServer server;
        server.setReply("/21214/updates/vorlix-startup.inf",
                        LocalHttpServer::Reply{.status = status, .body = control});
        FakeDesktop desktop;
        FakeNetwork network;
        FakePage view1;
        FakePage view2;
        // The second settings field is the address of the start-up control file.
        MainController form{desktop, network, view1, view2,
                            AppSettings{kSite, server.url("/21214/updates/vorlix-startup.inf"), {}}};
        QStringList wizardRuns;
        QSignalSpy statusLines(&form, &MainController::statusMessage);
        // Each wizard run records whether any status line has appeared yet. Its view closes the
        // box at once, so the wizard ends.
        form.updateWizard.setDialogFactory([&](UpdateWizardController& wizard) {
            // Start-up has loaded the form but not yet finished when the wizard runs.
            wizardRuns.append(statusLines.isEmpty() ? "during start-up" : "after");
            auto view = std::make_shared<FakeWizardView>(wizard);
            view->steps.enqueue([](FakeWizardView& v) { v.closeBox(); });
            return view;
        });
        form.start();
        // When a release is offered, the wizard runs once during start-up; otherwise it does not
        // run.
        QCOMPARE(wizardRuns, runs ? QStringList{"during start-up"} : QStringList());
        // The form is loaded once either way.
        QCOMPARE(view1.navigations.size(), 1);
        QVERIFY(desktop.messages.isEmpty());

        // Help > Manually Check for Updates runs it whatever the server offers.
        form.checkForUpdates();
        // The manual check runs after start-up has posted its status line.
        QCOMPARE(wizardRuns.last(), QString("after"));
    }

    void aboutShowsTheVersionOfTheProgramFile()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no version here");
        file.close();

        FakeDesktop desktop;
        FakeNetwork network;
        FakePage view1, view2;
        MainController withRecord(desktop, network, view1, view2,
                                  AppSettings{kSite, {}, TestPaths::kProgram});
        // "plain" holds no version record, so About shows "Version " with nothing after it.
        MainController withoutRecord(desktop, network, view1, view2, AppSettings{kSite, {}, plain});
        QCOMPARE(withRecord.aboutVersionText(), QString("Version ") + BuildConfig::kVersion);
        QCOMPARE(withoutRecord.aboutVersionText(), QString("Version "));
    }
};

QTEST_GUILESS_MAIN(TestMainController)
#include "TestMainController.moc"
