// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "lists/UnsavedChanges.h"
#include "site/CarnivalOptions.h"
#include "site/SubmitPage.h"

#include <QSignalSpy>
#include <QTest>

// Add Item / Add, Change Category and the selection handlers, on both tabs where they share a
// routine (column "tab": 0 the current list with currentListView, 1 the new list with newListView).
class TestCarnivalOptions final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new fixture for each test function and each data row, so messages, call counts and
        // lists start empty.
        f = std::make_unique<FormFixture>();
        // No tab's add button has the focus unless a test says so.
        m_addFocused = -1;
    }

    void addBuildsRows_data();
    void addBuildsRows();
    void addRefuses_data();
    void addRefuses();
    void addTakesACategoryTheCarnivalOffers_data();
    void addTakesACategoryTheCarnivalOffers();
    void addDuplicateLeavesList_data();
    void addDuplicateLeavesList();
    void addWithoutCategoryDropDown();
    void addSkipsCategoryWhenNoCarnivalAdded();
    void addNeverOverwritesLastEntry();
    void addErrors_data();
    void addErrors();
    void pageErrorDuringChecksDiffersByTab();

    void changeCategory_data();
    void changeCategory();
    void changeCategoryOfflineAndErrors();

    void selectionOnForm_data();
    void selectionOnForm();
    void selectionWithAddButtonFocused();
    void selectionOffForm();
    void selectionOffline();
    void selectingBlankRowClearsForm();

private:
    void add(int tab) { f->options.addChosenCarnival(f->tab(tab)); }
    void changeCategory(int tab) { f->options.changeCategory(f->tab(tab)); }
    // Passes true only for the tab whose add button a test marked as focused.
    void select(int tab) { f->options.selectionChanged(f->tab(tab), m_addFocused == tab); }
    static void addTabRows() { QTest::addColumn<int>("tab"); }
    void giveCategoriesTheirCarnivals(int tab);

    std::unique_ptr<FormFixture> f;
    int m_addFocused = -1; // the tab whose add button has the focus
};

using Rows = QList<CarnivalEntry>;

// Fields run name, category name, carnival value, category value; Alpha has carnival 5 and
// category 0, shown as "No Category".
const CarnivalEntry kA{"Alpha", "No Category", "5", "0"};
const CarnivalEntry kCars{"Cars", "Classic", "12", "3"};
const CarnivalEntry kBoats{"Boats & Ships", "Modern", "15", "4"};

void TestCarnivalOptions::addBuildsRows_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Rows>("before");
    QTest::addColumn<QString>("carnival");
    QTest::addColumn<QString>("category");
    QTest::addColumn<Rows>("after");

    // Every case runs on both tabs, with the tab's prefix keeping row names unique.
    for (int tab : {0, 1}) {
        const QByteArray t = tab == 0 ? "current list: " : "new list: ";
        // Rows{{}} is a list holding one blank row; Add fills that row instead of appending after
        // it.
        QTest::newRow(t + "empty list fills its single row") << tab << Rows{{}} << "12"
                                                             << "3" << Rows{kCars};
        QTest::newRow(t + "trailing blank row replaced") << tab << Rows{kA, {}} << "15"
                                                         << "4" << Rows{kA, kBoats};
        QTest::newRow(t + "list without blank row grows") << tab << Rows{kA, kCars} << "15"
                                                          << "4" << Rows{kA, kCars, kBoats};
        // Category value 0 gives the entry the name "No Category".
        QTest::newRow(t + "category 0") << tab << Rows{kA, {}} << "12"
                                        << "0" << Rows{kA, {"Cars", "No Category", "12", "0"}};
    }
}

void TestCarnivalOptions::addBuildsRows()
{
    QFETCH(int, tab);
    QFETCH(Rows, before);
    QFETCH(QString, carnival);
    QFETCH(QString, category);
    QFETCH(Rows, after);
    f->fill(tab, before);
    f->choose(tab, carnival, category);

    add(tab);
    QCOMPARE(f->rows(tab), after);
    // The added entry becomes the current row, the last index.
    QCOMPARE(f->grid(tab).currentRow(), after.size() - 1);
    QCOMPARE(f->countLabel(tab), QString::number(after.size()));
    QCOMPARE(f->desktop.messages, QStringList{});
    QVERIFY(!f->duplicateFound);
    QCOMPARE(f->scratch.chosenText, QString());
    // The other tab's view sees no call and its list keeps the single row a fresh list has.
    QCOMPARE(f->pages[1 - tab].totalCalls(), 0);
    QCOMPARE(f->grid(1 - tab).rows(), 1);
}

// Each category belongs to one carnival, as in the directory's form: the carnival drop-down's
// handler drops a category of another carnival.
void TestCarnivalOptions::giveCategoriesTheirCarnivals(int tab)
{
    // Category 3 belongs to carnival 12 and category 4 to carnival 15.
    const QHash<QString, QString> owner = {{"3", "12"}, {"4", "15"}};
    FakePage& page = f->pages[tab];
    const FakeFormHandles form = f->forms[tab];
    // The handler is stored in the page and outlives this function, so owner and form are captured
    // by value; only page, owned by the fixture, is captured by reference.
    page.element(form.carnival).handlers.insert("onchange", [&page, form, owner] {
        // A category whose owner differs from the chosen carnival is reset to 0; carnival 12 with
        // category 4 looks up owner 15, so the category becomes 0.
        if (owner.value(page.chosenValue(form.category)) != page.chosenValue(form.carnival))
            page.setAttribute(form.category, "value", "0");
    });
}

void TestCarnivalOptions::addRefuses_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("carnival");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");

    // Names the category Modern (value 4) and the carnival Cars (value 12), the pair of the row
    // below.
    const QString otherCategory = CarnivalOptions::kCategoryNotOffered.arg("Modern", "Cars");
    for (int tab : {0, 1}) {
        const QByteArray t = tab == 0 ? "current list: " : "new list: ";
        // Carnival value 0 means no carnival is chosen.
        QTest::newRow(t + "nothing chosen") << tab << true << FormFixture::kForm << "0"
                                            << "3" << CarnivalOptions::kNothingChosen;
        // Value 5 is Alpha, already the list's first entry; an option for it is added to the
        // drop-down before choosing.
        QTest::newRow(t + "already in the list") << tab << true << FormFixture::kForm << "5"
                                                 << "0" << CarnivalOptions::kAlreadyListed;
        QTest::newRow(t + "category of another carnival") << tab << true << FormFixture::kForm << "12"
                                                          << "4" << otherCategory;
        QTest::newRow(t + "offline") << tab << false << FormFixture::kForm << "12"
                                     << "3" << QString(SubmitPage::kOfflineMessage);
        // The form's address with a query string counts as off the form.
        QTest::newRow(t + "off the form") << tab << true << FormFixture::kForm + "?id=12"
                                          << "12"
                                          << "3" << QString(SubmitPage::kNotDefaultPageMessage);
    }
}

// A refused Add says why and leaves the list as it was: not even its trailing blank row goes.
void TestCarnivalOptions::addRefuses()
{
    QFETCH(int, tab);
    QFETCH(bool, online);
    QFETCH(QString, location);
    QFETCH(QString, carnival);
    QFETCH(QString, category);
    QFETCH(QString, message);
    f->fill(tab, {kA, {}});
    f->pages[tab].element(f->forms[tab].carnival).options.append(FakeOption{"5", "Alpha"});
    giveCategoriesTheirCarnivals(tab);
    f->network.online = online;
    f->pages[tab].setLocation(location);
    f->choose(tab, carnival, category);
    // Taken before Add, so isModified shows whether Add touched the list at all.
    const UnsavedChanges changes(f->grid(tab));

    add(tab);
    QCOMPARE(f->rows(tab), (Rows{kA, {}}));
    // The current row stays on the first entry rather than moving to the blank row.
    QCOMPARE(f->grid(tab).currentRow(), 0);
    QCOMPARE(f->desktop.messages, QStringList{message});
    QVERIFY(!changes.isModified());
    QCOMPARE(f->scratch.chosenText, QString());
}

void TestCarnivalOptions::addTakesACategoryTheCarnivalOffers_data()
{
    QTest::addColumn<QString>("carnival");
    QTest::addColumn<QString>("category");
    QTest::addColumn<CarnivalEntry>("added");
    QTest::newRow("its own category") << "15"
                                      << "4" << kBoats;
    QTest::newRow("no category") << "12"
                                 << "0" << CarnivalEntry{"Cars", "No Category", "12", "0"};
}

void TestCarnivalOptions::addTakesACategoryTheCarnivalOffers()
{
    QFETCH(QString, carnival);
    QFETCH(QString, category);
    QFETCH(CarnivalEntry, added);
    // Only the new list carries the owner check here.
    f->fill(1, {kA, {}});
    giveCategoriesTheirCarnivals(1);
    f->choose(1, carnival, category);

    add(1);
    QCOMPARE(f->rows(1), (Rows{kA, added}));
    QCOMPARE(f->desktop.messages, QStringList{});
}

void TestCarnivalOptions::addDuplicateLeavesList_data()
{
    addTabRows();
    QTest::newRow("current list") << 0;
    QTest::newRow("new list") << 1;
}

void TestCarnivalOptions::addDuplicateLeavesList()
{
    QFETCH(int, tab);
    f->fill(tab, {kCars, kA, {}});
    // Carnival 12 is already in the list as Cars; category 4 would not match it, but the refusal
    // comes first.
    f->choose(tab, "12", "4");

    add(tab);
    QCOMPARE(f->rows(tab), (Rows{kCars, kA, {}}));
    QCOMPARE(f->desktop.messages, QStringList{"This carnival is already in the list"});
    // A refusal for an entry already listed does not set the fixture's duplicate flag.
    QVERIFY(!f->duplicateFound);
    QCOMPARE(f->countLabel(tab), QString("2"));
    // No outerHTML call shows the category was never read before the refusal.
    QCOMPARE(f->pages[tab].calls("outerHTML"), 0); // no category was read
}

void TestCarnivalOptions::addWithoutCategoryDropDown()
{
    FakeForm withoutCategory;
    withoutCategory.hasCategory = false;
    // The reloaded form has no category drop-down, so its handle has id 0 and choose skips the
    // category.
    f->forms[1] = f->pages[1].loadSubmissionForm(FormFixture::kForm, withoutCategory);
    f->choose(1, "15", "");

    add(1);
    QCOMPARE(f->rows(1), (Rows{{"Boats & Ships", "No Category", "15", "0"}}));
    QCOMPARE(f->desktop.messages, QStringList{});
}

// A carnival that was not added must not have a category written into whatever row is last.
void TestCarnivalOptions::addSkipsCategoryWhenNoCarnivalAdded()
{
    f->fill(0, {kCars, {}});
    f->choose(0, "15", "4");
    f->network.online = false;
    f->network.answers.enqueue(true); // the handler's check passes, the connection is gone for the add

    add(0);
    // The failed add still drops the trailing blank row, and Cars keeps its own category.
    QCOMPARE(f->rows(0), Rows{kCars});
    QCOMPARE(f->desktop.messages,
             QStringList{"There is no response from the website, check your internet connection"});

    // A value that reads as 0 without being "0": "no carnival", and no category either.
    f->desktop.messages.clear();
    f->network.online = true;
    // The option makes "00" a value the drop-down can hold.
    f->pages[0].element(f->forms[0].carnival).options.append(FakeOption{"00", "Zero"});
    f->choose(0, "00", "4");
    add(0);
    // The blank row is left and the current row stays on Cars, so no category is written into it.
    QCOMPARE(f->rows(0), (Rows{kCars, {}}));
    QCOMPARE(f->desktop.messages, QStringList{"no carnival"});
    QCOMPARE(f->grid(0).currentRow(), 0);
}

void TestCarnivalOptions::addNeverOverwritesLastEntry()
{
    // Only a trailing blank row is reused; a leading one stays and the entry is appended after
    // Alpha.
    f->fill(0, {{}, kA});
    f->choose(0, "12", "3");
    add(0);
    QCOMPARE(f->rows(0), (Rows{{}, kA, kCars}));
}

void TestCarnivalOptions::addErrors_data()
{
    addTabRows();
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("carnival");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("after");

    for (int tab : {0, 1}) {
        const QByteArray t = tab == 0 ? "current list: " : "new list: ";
        // A page that fails while Add checks the form leaves the list as it was.
        QTest::newRow(t + "markup fails") << tab << "markup"
                                          << "12"
                                          << "3" << SubmitPage::kPageErrorMessage << Rows{kA, {}};
        // The carnival value "abc" is not a number, giving a message that names the routine
        // instead of the standard page error.
        QTest::newRow(t + "carnival value not a number") << tab << ""
                                                         << "abc"
                                                         << "3"
                                                         << "Error in AddCarnival()" << Rows{kA, {}};
        QTest::newRow(t + "category drop-down fails") << tab << "category"
                                                      << "12"
                                                      << "3" << SubmitPage::kPageErrorMessage << Rows{kA, {}};
        // The category value "x" is neither a number nor a truth word, which counts as a page
        // error.
        QTest::newRow(t + "category value neither number nor truth word")
            << tab << ""
            << "12"
            << "x" << SubmitPage::kPageErrorMessage << Rows{kA, {}};
        // The empty document has no carnival drop-down at all.
        QTest::newRow(t + "no carnival drop-down") << tab << "nodocument"
                                                   << "12"
                                                   << "3" << SubmitPage::kPageErrorMessage << Rows{kA, {}};
    }
}

void TestCarnivalOptions::addErrors()
{
    QFETCH(int, tab);
    QFETCH(QString, failing);
    QFETCH(QString, carnival);
    QFETCH(QString, category);
    QFETCH(QString, message);
    QFETCH(Rows, after);
    FakePage& page = f->pages[tab];
    // Options for the odd values let choose set them.
    page.element(f->forms[tab].carnival).options.append(FakeOption{"abc", "Letters"});
    page.element(f->forms[tab].category).options.append(FakeOption{"x", "Odd"});
    f->fill(tab, {kA, {}});
    f->choose(tab, carnival, category);
    // failing picks how the view breaks: the markup read, the category element, or the whole
    // document.
    if (failing == "markup")
        page.failOperation("outerHTML");
    else if (failing == "category")
        page.failElement(f->forms[tab].category);
    else if (failing == "nodocument")
        page.loadEmptyDocument(FormFixture::kForm);

    QVERIFY(f->desktop.runReportingErrors([&] { add(tab); })); // trapped: nothing reaches the general report
    QCOMPARE(f->desktop.messages, QStringList{message});
    QCOMPARE(f->rows(tab), after);
    QVERIFY(!f->duplicateFound);
}

// The new list's add reports a page error in its checks with the standard message; the current
// list's add leaves it to the general error report.
void TestCarnivalOptions::pageErrorDuringChecksDiffersByTab()
{
    // Reading the view's address fails on both tabs.
    f->pages[0].failOperation("url");
    f->pages[1].failOperation("url");
    // False means the error went to the general report, which shows the raw error text.
    QVERIFY(!f->desktop.runReportingErrors([&] { add(0); }));
    QCOMPARE(f->desktop.messages, QStringList{"url failed"});

    f->desktop.messages.clear();
    // The new list's Add handles the same failure itself and shows the standard message.
    QVERIFY(f->desktop.runReportingErrors([&] { add(1); }));
    QCOMPARE(f->desktop.messages, QStringList{SubmitPage::kPageErrorMessage});
}

void TestCarnivalOptions::changeCategory_data()
{
    addTabRows();
    QTest::addColumn<QStringList>("selectsAfterForm"); // names of drop-downs appended after the form
    QTest::addColumn<CarnivalEntry>("row");

    for (int tab : {0, 1}) {
        const QByteArray t = tab == 0 ? "current list: " : "new list: ";
        // With the category drop-down last, the row takes category Modern and value 4.
        QTest::newRow(t + "category last")
            << tab << QStringList{} << CarnivalEntry{"Cars", "Modern", "12", "4"};
        // With another drop-down last, the row gets value 4 but the name "No Category".
        QTest::newRow(t + "another drop-down last")
            << tab << QStringList{"sort"} << CarnivalEntry{"Cars", "No Category", "12", "4"};
        QTest::newRow(t + "unnamed drop-down last")
            << tab << QStringList{""} << CarnivalEntry{"Cars", "No Category", "12", "4"};
    }
}

void TestCarnivalOptions::changeCategory()
{
    QFETCH(int, tab);
    QFETCH(QStringList, selectsAfterForm);
    QFETCH(CarnivalEntry, row);
    for (const QString& name : selectsAfterForm) {
        FakeElement select;
        select.tag = "select";
        // An empty name leaves the drop-down with no name attribute.
        if (!name.isEmpty())
            select.attributes = {{"name", name}};
        select.options = {{"1", "Newest"}};
        f->pages[tab].add(select);
    }
    f->fill(tab, {kA, kCars, {}});
    // Row 1 is Cars, the entry whose category changes.
    f->grid(tab).setCurrentRow(1);
    f->choose(tab, "15", "4"); // nothing compares the form's carnival with the row's

    changeCategory(tab);
    QCOMPARE(f->rows(tab), (Rows{kA, row, {}}));
    QCOMPARE(f->desktop.messages, QStringList{});
}

void TestCarnivalOptions::changeCategoryOfflineAndErrors()
{
    f->fill(0, {kCars, {}});
    f->network.online = false;
    changeCategory(0);
    // Offline, changeCategory reports it and does not call the view at all.
    QCOMPARE(f->desktop.messages, QStringList{SubmitPage::kOfflineMessage});
    QCOMPARE(f->pages[0].totalCalls(), 0);

    // No category drop-down: only the carnival drop-down decides, and the ref stays.
    f->desktop.messages.clear();
    f->network.online = true;
    f->pages[1].loadEmptyDocument(FormFixture::kForm);
    // A lone drop-down named "id" stands for the carnival drop-down in an otherwise empty
    // document.
    f->pages[1].addSelect("id", {{"12", "Cars"}});
    f->fill(1, {kCars});
    changeCategory(1);
    // The name becomes "No Category" with no category drop-down to read.
    QCOMPARE(f->rows(1), (Rows{{"Cars", "No Category", "12", "3"}}));

    f->pages[1].unloadDocument();
    // Without a document the change fails with the standard page error.
    changeCategory(1);
    QCOMPARE(f->desktop.messages, QStringList{SubmitPage::kPageErrorMessage});
}

void TestCarnivalOptions::selectionOnForm_data()
{
    addTabRows();
    QTest::newRow("current list") << 0;
    QTest::newRow("new list") << 1;
}

void TestCarnivalOptions::selectionOnForm()
{
    QFETCH(int, tab);
    FakePage& page = f->pages[tab];
    // Selecting a row on the form should ask the list for focus once.
    QSignalSpy focus(&f->grid(tab), &CarnivalList::focusRequested);
    QString carnivalWhenFired;
    // Records the carnival value when onchange fires, proving the value is set before the handler
    // runs.
    page.element(f->forms[tab].carnival).handlers["onchange"] = [&] {
        carnivalWhenFired = page.chosenValue(f->forms[tab].carnival);
    };
    f->fill(tab, {kCars, kBoats, {}});
    // Row 1 is Boats, carnival 15 and category 4.
    f->grid(tab).setCurrentRow(1);

    select(tab);
    QCOMPARE(page.chosenValue(f->forms[tab].carnival), QString("15"));
    QCOMPARE(page.chosenValue(f->forms[tab].category), QString("4"));
    QCOMPARE(carnivalWhenFired, QString("15"));
    QCOMPARE(focus.size(), 1);
    QCOMPARE(f->desktop.messages, QStringList{});
    QCOMPARE(f->pages[1 - tab].totalCalls(), 0);
}

void TestCarnivalOptions::selectionWithAddButtonFocused()
{
    // Current list: the carnival stays, the category is still set.
    f->fill(0, {kCars, kBoats});
    f->grid(0).setCurrentRow(1);
    m_addFocused = 0;
    select(0);
    // The carnival keeps the form's value 0 while the category is still written.
    QCOMPARE(f->pages[0].chosenValue(f->forms[0].carnival), QString("0"));
    QCOMPARE(f->pages[0].chosenValue(f->forms[0].category), QString("4"));

    // New list: nothing at all.
    f->fill(1, {kCars, kBoats});
    f->grid(1).setCurrentRow(1);
    m_addFocused = 1;
    select(1);
    // The new list makes no view call when its add button has the focus.
    QCOMPARE(f->pages[1].totalCalls(), 0);
    QCOMPARE(f->desktop.messages, QStringList{});
}

void TestCarnivalOptions::selectionOffForm()
{
    // Current list: the view goes back to the form, silently; the form is set by the next selection.
    f->fill(0, {kCars, kBoats});
    // Any page other than the form address counts as off the form.
    f->pages[0].setLocation("http://dir.test:8080/bc/thanks.php");
    select(0);
    // Exactly one navigation, back to the form.
    QCOMPARE(f->pages[0].navigations, QStringList{FormFixture::kForm});
    // The form is not set on the way back; the carnival keeps 0.
    QCOMPARE(f->pages[0].chosenValue(f->forms[0].carnival), QString("0"));
    QCOMPARE(f->desktop.messages, QStringList{});

    // New list: a message, and the view stays where it is.
    f->fill(1, {kCars, kBoats});
    f->pages[1].setLocation("http://dir.test:8080/bc/thanks.php");
    select(1);
    QCOMPARE(f->desktop.messages, QStringList{SubmitPage::kNotDefaultPageMessage});
    QVERIFY(f->pages[1].navigations.isEmpty());
    // The view stays put and the carnival is not set.
    QCOMPARE(f->pages[1].chosenValue(f->forms[1].carnival), QString("0"));
}

void TestCarnivalOptions::selectionOffline()
{
    f->fill(0, {kCars});
    f->fill(1, {kCars});
    f->network.online = false;
    // Offline, even the current list's view on another site is not sent back to the form.
    f->pages[0].setLocation("http://elsewhere/");
    select(0);
    select(1);
    // Neither view gets any call and no message appears.
    QCOMPARE(f->pages[0].totalCalls() + f->pages[1].totalCalls(), 0);
    QCOMPARE(f->desktop.messages, QStringList{});
}

void TestCarnivalOptions::selectingBlankRowClearsForm()
{
    f->fill(0, {kCars, {}});
    f->grid(0).setCurrentRow(1);
    select(0);
    // A blank row clears both drop-downs to empty values, not to 0.
    QCOMPARE(f->pages[0].chosenValue(f->forms[0].carnival), QString());
    QCOMPARE(f->pages[0].chosenValue(f->forms[0].category), QString());
}

QTEST_GUILESS_MAIN(TestCarnivalOptions)
#include "TestCarnivalOptions.moc"
