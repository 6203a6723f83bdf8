// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakePage.h"

#include <QTest>

// The fake page stands in for the real view in every logic test, so its markup and value rules
// must match the old engine's form that the logic parses.
class TestFakePage final : public QObject
{
    Q_OBJECT

private slots:
    void selectMarkup_data();
    void selectMarkup();
    void settingValueChoosesOptionWithoutEvent();
    void lookupsFollowDocumentOrder();
    void fieldValueLastMatchWins();
    void failuresThrowPageError();
    void navigationRecordsAddress();
};

void TestFakePage::selectMarkup_data()
{
    QTest::addColumn<QList<FakeOption>>("options");
    QTest::addColumn<QString>("markup");

    // With no option flagged, the first option carries selected, as a freshly loaded page would
    // show it.
    QTest::newRow("first chosen on load")
        << QList<FakeOption>{{"0", "Select a carnival"}, {"12", "Cars"}}
        << "<SELECT name=id id=id><OPTION value=0 selected>Select a carnival</OPTION>"
           "<OPTION value=12>Cars</OPTION></SELECT>";
    // The third field marks the chosen option, so option 0 loses selected, while &, < and > in the
    // option text become entities.
    QTest::newRow("marked option chosen, text escaped")
        << QList<FakeOption>{{"0", "Select"}, {"15", "Boats & <Ships>", true}}
        << "<SELECT name=id id=id><OPTION value=0>Select</OPTION>"
           "<OPTION value=15 selected>Boats &amp; &lt;Ships&gt;</OPTION></SELECT>";
    // A value holding a blank is quoted so it stays one attribute; plain values like 0 or 12 are
    // written bare.
    QTest::newRow("value with a blank quoted")
        << QList<FakeOption>{{"a b", "AB"}}
        << "<SELECT name=id id=id><OPTION value=\"a b\" selected>AB</OPTION></SELECT>";
    // An empty list still renders the SELECT tags with their name and id.
    QTest::newRow("no options") << QList<FakeOption>{} << "<SELECT name=id id=id></SELECT>";
}

void TestFakePage::selectMarkup()
{
    QFETCH(QList<FakeOption>, options);
    QFETCH(QString, markup);
    FakePage page;
    // addSelect uses its first argument for both the name and the id, which is why every expected
    // SELECT tag reads name=id id=id.
    const Element select = page.addSelect("id", options);
    QCOMPARE(page.outerHTML(select), markup);
}

// Setting the value attribute picks the matching option but runs no onchange handler, so the logic
// has to fire the event itself.
void TestFakePage::settingValueChoosesOptionWithoutEvent()
{
    FakePage page;
    const FakeFormHandles form = page.loadSubmissionForm("http://h/bc/submit.php");
    int changes = 0;
    // The counter shows whether any setAttribute call runs the handler.
    page.element(form.carnival).handlers["onchange"] = [&] { ++changes; };

    page.setAttribute(form.carnival, "value", "15");
    QCOMPARE(page.getAttribute(form.carnival, "value"), QString("15"));
    QVERIFY(page.outerHTML(form.carnival).contains("<OPTION value=15 selected>Boats &amp; Ships</OPTION>"));
    QVERIFY(page.outerHTML(form.carnival).contains("<OPTION value=0>Select a carnival</OPTION>"));

    // Value 99 matches no option: the value then reads back empty and no option keeps selected.
    page.setAttribute(form.carnival, "value", "99");
    QCOMPARE(page.getAttribute(form.carnival, "value"), QString());
    QVERIFY(!page.outerHTML(form.carnival).contains("selected"));
    QCOMPARE(changes, 0);

    // Only an explicit fireEvent runs the handler, and the fake records it in firedEvents.
    page.fireEvent(form.carnival, "onchange");
    QCOMPARE(changes, 1);
    QCOMPARE(page.firedEvents.size(), 1);
}

void TestFakePage::lookupsFollowDocumentOrder()
{
    FakePage page;
    const FakeFormHandles form = page.loadSubmissionForm("http://h/bc/submit.php");
    // A second select named id, added after the form loaded, must be listed after the form's
    // carnival select.
    const Element second = page.addSelect("id", {{"1", "Other"}});
    QCOMPARE(page.elementsNamed("id"), (QList<Element>{form.carnival, second}));
    // Name lookup is case-sensitive, so ID finds nothing.
    QCOMPARE(page.elementsNamed("ID"), QList<Element>{});
    // Tag lookup lists the form's two selects and then the added one, in the order they entered
    // the document.
    QCOMPARE(page.getElementsByTagName("SELECT"), (QList<Element>{form.carnival, form.category, second}));
    QCOMPARE(page.getElementById("btn"), std::optional<Element>(form.button));
    QCOMPARE(page.getElementById("category"), std::optional<Element>(form.category));
    QCOMPARE(page.getElementById("none"), std::nullopt);
    // The button has no name attribute, so getAttribute gives nullopt rather than an empty string.
    QCOMPARE(page.getAttribute(form.button, "name"), std::nullopt);
    // calls counts each elementsNamed lookup, here the two made above.
    QCOMPARE(page.calls("elementsNamed"), 2);
}

void TestFakePage::fieldValueLastMatchWins()
{
    FakePage page;
    // FakeForm{.postUrl} sets the value of the form's post_url field.
    page.loadSubmissionForm("http://h/bc/submit.php", FakeForm{.postUrl = "http://blog/a"});
    QCOMPARE(page.fieldValue("post_url"), QString("http://blog/a"));
    page.addField("post_url", "http://blog/b", "form2");
    // A field added with an empty form name is ignored by fieldValue even though it comes last.
    page.addField("post_url", "outside", QString());
    QCOMPARE(page.fieldValue("post_url"), QString("http://blog/b"));
    // A name with no field gives an empty string, not a PageError.
    QCOMPARE(page.fieldValue("missing"), QString());
}

void TestFakePage::failuresThrowPageError()
{
    FakePage page;
    // Before any form loads there is no document, so even a lookup throws.
    QVERIFY_THROWS_EXCEPTION(PageError, page.elementsNamed("id"));

    const FakeFormHandles form = page.loadSubmissionForm("http://h/bc/submit.php");
    // failElement makes only that element throw; the carnival select still renders.
    page.failElement(form.category);
    QVERIFY_THROWS_EXCEPTION(PageError, page.outerHTML(form.category));
    QCOMPARE(page.outerHTML(form.carnival).left(8), QString("<SELECT "));

    // failOperation makes the named operation throw for any element.
    page.failOperation("getAttribute");
    QVERIFY_THROWS_EXCEPTION(PageError, page.getAttribute(form.carnival, "value"));

    // Loading the form again replaces the document, so handles taken from the earlier load no
    // longer resolve.
    page.loadSubmissionForm("http://h/bc/submit.php");
    QVERIFY_THROWS_EXCEPTION(PageError, page.outerHTML(form.carnival)); // a handle of the old page
    page.unloadDocument();
    QVERIFY(!page.hasDocument());
    QVERIFY_THROWS_EXCEPTION(PageError, page.getElementById("id"));
}

void TestFakePage::navigationRecordsAddress()
{
    FakePage page;
    // onNavigate loads the form at the given address, so url and elements reflect the navigation.
    page.onNavigate = [&](const QString& address) { page.loadSubmissionForm(address); };
    page.navigate("http://h/bc/submit.php");
    QCOMPARE(page.navigations, QStringList{"http://h/bc/submit.php"});
    QCOMPARE(page.url(), QString("http://h/bc/submit.php"));
    // The only element named id is the loaded form's carnival select.
    QCOMPARE(page.elementsNamed("id").size(), 1);
    // refresh is counted in refreshes.
    page.refresh();
    QCOMPARE(page.refreshes, 1);
}

QTEST_GUILESS_MAIN(TestFakePage)
#include "TestFakePage.moc"
