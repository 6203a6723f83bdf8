// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFixture.h"
#include "site/PageAccess.h"
#include "site/SubmitPage.h"

#include <QSignalSpy>
#include <QTest>

// Each test drives PageAccess against FormFixture's two fake pages, their forms, grids and tabs,
// plus a fake network and desktop that record what is asked and shown.
class TestPageAccess final : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture per test resets the fake pages, the network answers and the desktop messages.
    void init() { f = std::make_unique<FormFixture>(); }

    void asksConnectionForTheFormAddress();
    void defaultPageCheck_data();
    void defaultPageCheck();
    void findText_data();
    void findText();
    void setCarnivalChoosesWithoutEvent();
    void setCarnivalOfflineOrFailing();
    void setCategoryFiresCarnivalChangeAfterChoosing();
    void setCategoryFailures();
    void fireElementEventReportsFailure();
    void documentCompleteScrollsCarnivalToTop();
    void documentCompleteWithoutDocumentRaisesTheTabsError();
    void navigationFollowsTheCommandAndTheBusyState();
    void refreshReloadsTheFormInsteadOfAPostAnswer();

private:
    PageAccess& page() { return f->page; }
    ScratchValues& scratch() { return f->scratch; }
    std::unique_ptr<FormFixture> f;
};

// isOnline asks the network each time it is called, passing the form address; two calls give two
// entries.
void TestPageAccess::asksConnectionForTheFormAddress()
{
    QVERIFY(page().isOnline());
    f->network.online = false;
    QVERIFY(!page().isOnline());
    QCOMPARE(f->network.asked, (QStringList{FormFixture::kForm, FormFixture::kForm}));
}

// Only the exact form address counts as the default page; a query, a trailing slash, a different
// letter case in the path, another page or an empty location all fail.
void TestPageAccess::defaultPageCheck_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("onForm");

    QTest::newRow("exact") << FormFixture::kForm << true;
    QTest::newRow("query") << FormFixture::kForm + "?id=12" << false;
    QTest::newRow("trailing slash") << FormFixture::kForm + "/" << false;
    QTest::newRow("letter case") << QString(FormFixture::kForm).replace("submit", "Submit") << false;
    QTest::newRow("another page") << "http://dir.test:8080/" << false;
    QTest::newRow("nothing loaded") << "" << false;
}

void TestPageAccess::defaultPageCheck()
{
    QFETCH(QString, location);
    QFETCH(bool, onForm);
    f->pages[0].setLocation(location);
    // Seeding chosenText shows that onDefaultPage empties it in every row.
    scratch().chosenText = "earlier";
    QCOMPARE(page().onDefaultPage(f->pages[0]), onForm);
    QCOMPARE(scratch().chosenText, QString()); // emptied whatever the outcome
}

// findChosenText searches the markup for the whole tag <OPTION value=V selected>, takes the
// unescaped text up to the next </OPTION>, then empties the markup and stores the tag's position;
// when any step fails, the text, markup and position stay as they were.
void TestPageAccess::findText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");   // chosenText afterwards; it held "earlier"
    QTest::addColumn<bool>("extracted"); // markup emptied and the position set

    const QString select = "<SELECT name=id id=id><OPTION value=0>Select a carnival</OPTION>"
                           "<OPTION value=12 selected>Cars</OPTION><OPTION value=125>Boats</OPTION></SELECT>";
    // Value 12 is the selected option, so its text Cars is taken.
    QTest::newRow("chosen option") << select << "12"
                                   << "Cars" << true;
    // Option 0 exists but is not selected, so its tag without selected does not match.
    QTest::newRow("option not chosen") << select << "0"
                                       << "earlier" << false;
    QTest::newRow("value not present") << select << "99"
                                       << "earlier" << false;
    // Matching the whole tag keeps value 1 from matching inside value=12.
    QTest::newRow("value a prefix of the chosen one") << select << "1"
                                                      << "earlier" << false;
    // Entities are decoded: &amp; becomes &.
    QTest::newRow("escaped text") << "<SELECT><OPTION value=3 selected>Food &amp; Drink</OPTION></SELECT>"
                                  << "3"
                                  << "Food & Drink" << true;
    // An empty option text still counts as found, so chosenText becomes empty and the markup is
    // cleared.
    QTest::newRow("empty text") << "<SELECT><OPTION value=3 selected></OPTION></SELECT>"
                                << "3"
                                << "" << true;
    QTest::newRow("no end tag after the option") << "<SELECT><OPTION value=3 selected>Cut"
                                                 << "3"
                                                 << "earlier" << false;
    // A </OPTION> that ends the markup is not accepted, so nothing is taken here.
    QTest::newRow("end tag only as the last characters") << "<OPTION value=3 selected>Cut</OPTION>"
                                                         << "3"
                                                         << "earlier" << false;
    QTest::newRow("no markup") << ""
                               << "3"
                               << "earlier" << false;
}

void TestPageAccess::findText()
{
    QFETCH(QString, markup);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, extracted);
    scratch().markup = markup;
    scratch().chosenText = "earlier";
    // -7 cannot be a real index, so an unchanged position is visible.
    scratch().searchPosition = -7;
    page().findChosenText(value);
    QCOMPARE(scratch().chosenText, text);
    QCOMPARE(scratch().markup, extracted ? QString() : markup);
    // For the chosen option row this is the index of <OPTION value=12 selected> in the select
    // markup.
    const int expectedPosition =
        extracted ? int(markup.indexOf("<OPTION value=" + value + " selected>")) : -7;
    QCOMPARE(scratch().searchPosition, expectedPosition);
    // No row raises a message, even when nothing is found.
    QVERIFY(f->desktop.messages.isEmpty());
}

void TestPageAccess::setCarnivalChoosesWithoutEvent()
{
    FakePage& view = f->pages[0];
    // A second select named id, with its own option 12, follows the form's carnival select.
    const Element second = view.addSelect("id", {{"0", "Other"}, {"12", "Cars again"}});
    int changes = 0;
    view.element(f->forms[0].carnival).handlers["onchange"] = [&] { ++changes; };

    page().setCarnival("12", view);
    QCOMPARE(view.chosenValue(f->forms[0].carnival), QString("12"));
    // setCarnival sets the value on every element named id, not just the first.
    QCOMPARE(view.chosenValue(second), QString("12")); // every element named "id"
    QCOMPARE(changes, 0);
    QVERIFY(view.firedEvents.isEmpty());

    // An empty ref matches no option, so the carnival select ends with none chosen.
    page().setCarnival("", view); // a blank row's ref chooses nothing
    QCOMPARE(view.chosenValue(f->forms[0].carnival), QString());
    QVERIFY(f->desktop.messages.isEmpty());
    // Only the page passed in is touched.
    QCOMPARE(f->pages[1].totalCalls(), 0);
}

void TestPageAccess::setCarnivalOfflineOrFailing()
{
    FakePage& view = f->pages[0];
    f->network.online = false;
    // Offline, setCarnival makes no page call at all and shows no message.
    page().setCarnival("12", view);
    QCOMPARE(view.totalCalls(), 0);
    QVERIFY(f->desktop.messages.isEmpty());

    f->network.online = true;
    view.failElement(f->forms[0].carnival);
    // A failing carnival element produces the SetCarnival message instead of a thrown error.
    page().setCarnival("12", view);
    QCOMPARE(f->desktop.messages, QStringList{"Exception error in SetCarnival()"});
}

// setCategory chooses the category, then fires the carnival select's onchange (never the
// category's), then asks the grid for focus.
void TestPageAccess::setCategoryFiresCarnivalChangeAfterChoosing()
{
    FakePage& view = f->pages[1];
    QString categoryWhenFired;
    view.element(f->forms[1].carnival).handlers["onchange"] = [&] {
        // Reading the category inside the carnival handler shows the category was chosen before
        // the event fired.
        categoryWhenFired = view.chosenValue(f->forms[1].category);
    };
    int categoryChanges = 0;
    view.element(f->forms[1].category).handlers["onchange"] = [&] { ++categoryChanges; };

    QSignalSpy focus(&f->grid(1), &CarnivalList::focusRequested);
    page().setCategory("4", view, f->grid(1));
    QCOMPARE(categoryWhenFired, QString("4"));
    QCOMPARE(categoryChanges, 0);
    QCOMPARE(view.firedEvents.size(), 1);
    QCOMPARE(view.firedEvents.first().first, f->forms[1].carnival);
    QCOMPARE(view.firedEvents.first().second, QString("onchange"));
    QCOMPARE(focus.size(), 1);
    QVERIFY(f->desktop.messages.isEmpty());
}

void TestPageAccess::setCategoryFailures()
{
    // No carnival drop-down to fire on: its message, and the grid still takes the focus.
    FakePage& view = f->pages[0];
    // An empty document at the form address with only a category select: choosing works, but
    // firing on the absent carnival select fails.
    view.loadEmptyDocument(FormFixture::kForm);
    const Element category = view.addSelect("category", {{"0", "None"}, {"3", "Classic"}});
    QSignalSpy focus(&f->grid(0), &CarnivalList::focusRequested);
    page().setCategory("3", view, f->grid(0));
    QCOMPARE(view.chosenValue(category), QString("3"));
    QCOMPARE(f->desktop.messages, QStringList{SubmitPage::kPageErrorMessage});
    QCOMPARE(focus.size(), 1);

    f->desktop.messages.clear();
    // With no document at all, setCategory reports its own message and requests no focus, so the
    // count stays at one.
    view.unloadDocument();
    page().setCategory("3", view, f->grid(0));
    QCOMPARE(f->desktop.messages, QStringList{"Exception error in SetCategory"});
    QCOMPARE(focus.size(), 1);
}

// fireElementEvent returns true on success and false after showing the page error message, both
// for a failing element and for no element.
void TestPageAccess::fireElementEventReportsFailure()
{
    FakePage& view = f->pages[0];
    QVERIFY(page().fireElementEvent(view, f->forms[0].carnival, "onchange"));
    view.failElement(f->forms[0].carnival);
    QVERIFY(!page().fireElementEvent(view, f->forms[0].carnival, "onchange"));
    QVERIFY(!page().fireElementEvent(view, std::nullopt, "onchange"));
    QCOMPARE(f->desktop.messages,
             (QStringList{SubmitPage::kPageErrorMessage, SubmitPage::kPageErrorMessage}));
}

// pageLoaded scrolls every element named id on the tab's page, in document order, and leaves the
// other page alone.
void TestPageAccess::documentCompleteScrollsCarnivalToTop()
{
    FakePage& view = f->pages[0];
    const Element second = view.addSelect("id", {{"1", "x"}});
    page().pageLoaded(f->tab(0));
    QCOMPARE(view.scrolled, (QList<Element>{f->forms[0].carnival, second}));
    QVERIFY(f->pages[1].scrolled.isEmpty());

    view.loadEmptyDocument("http://elsewhere/"); // a page without the form: nothing to scroll
    page().pageLoaded(f->tab(0));
    // The count stays at two: the page without the form added no scroll.
    QCOMPARE(view.scrolled.size(), 2);
    QVERIFY(f->desktop.messages.isEmpty());
}

// With no document, pageLoaded throws a PageError whose text is the tab's own noDocumentError.
void TestPageAccess::documentCompleteWithoutDocumentRaisesTheTabsError()
{
    f->pages[1].unloadDocument();
    try {
        page().pageLoaded(f->tab(1));
        // Reached only if pageLoaded returned without throwing.
        QFAIL("no error raised");
    } catch (const PageError& error) {
        QCOMPARE(QString::fromStdString(error.what()), f->tab(1).noDocumentError);
    }
}

// navigationAfter takes the tab, the previous state, a command number and a flag; while the page
// is busy every button is off whatever the command.
void TestPageAccess::navigationFollowsTheCommandAndTheBusyState()
{
    const FormTab tab = f->tab(0);
    NavigationState state = PageAccess::navigationAfter(tab, {}, 1, false);
    QCOMPARE(state, (NavigationState{.canGoBack = true, .canGoForward = false, .canRefresh = true}));
    f->pages[0].setBusy(true);
    state = PageAccess::navigationAfter(tab, state, 2, false);
    QCOMPARE(state, (NavigationState{.canGoBack = false, .canGoForward = false, .canRefresh = false}));
    f->pages[0].setBusy(false);
    state = PageAccess::navigationAfter(tab, state, -1, true); // another command: only Refresh follows
    QCOMPARE(state, (NavigationState{.canGoBack = false, .canGoForward = false, .canRefresh = true}));
    state = PageAccess::navigationAfter(tab, state, 1, true);
    QCOMPARE(state, (NavigationState{.canGoBack = false, .canGoForward = true, .canRefresh = true}));
}

// refresh reloads the page itself unless it shows a post answer, in which case it navigates to the
// form address so the form comes back instead of the answer.
void TestPageAccess::refreshReloadsTheFormInsteadOfAPostAnswer()
{
    page().refresh(f->tab(0));
    QCOMPARE(f->pages[0].refreshes, 1);
    QVERIFY(f->pages[0].navigations.isEmpty());
    f->pages[0].postAnswered = true;
    page().refresh(f->tab(0));
    QCOMPARE(f->pages[0].refreshes, 1);
    QCOMPARE(f->pages[0].navigations, QStringList{FormFixture::kForm});

    // reset always navigates to the form address and never reloads.
    page().reset(f->tab(1));
    QCOMPARE(f->pages[1].navigations, QStringList{FormFixture::kForm});
    QCOMPARE(f->pages[1].refreshes, 0);
}

QTEST_GUILESS_MAIN(TestPageAccess)
#include "TestPageAccess.moc"
