// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WebEngineBrowserView.h"
#include "gui/WebTestSupport.h"

#include "directory/CarnivalDirectory.h"

#include "TestPaths.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

using WebTestSupport::navigateAndWait;
using WebTestSupport::waitForLoad;

namespace {

// Three carnivals whose names carry an ampersand, angle brackets and accented letters. Carnival 12
// has categories 501 and 502, 13 has only 601, and 14 has none. The markup tests expect the first
// two names escaped as entities and the third left as it is.
CarnivalCatalog testCatalog()
{
    CarnivalCatalog catalog;
    catalog.add({12,
                 QStringLiteral("Cars & Trucks"),
                 {{501, QStringLiteral("Sedans")}, {502, QStringLiteral("Vans")}}});
    catalog.add({13, QStringLiteral("Garden <Gnomes>"), {{601, QStringLiteral("Roses")}}});
    catalog.add({14, QStringLiteral("Café Crème"), {}});
    return catalog;
}

// Two forms holding the same field, a field outside any form, a drop-down whose values need quotes
// and a button whose handler keeps the page busy.
QString fieldsPage()
{
    // An empty string here means the file could not be opened, and loadFieldsPage fails on that.
    QFile file(QString::fromUtf8(TestPaths::kData) + QStringLiteral("/browserview/fields.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// One shown view, m_view, is shared by most tests, and each test loads its own page before using
// it. Tests that need an empty history or an untouched view build their own with makeView.
class TestWebEngineBrowserView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void operationsWithoutDocumentRaise();
    void loadReportsExactLocationAndCompletion();
    void carnivalMarkupMarksChosenOption_data();
    void carnivalMarkupMarksChosenOption();
    void settingValueFiresNoChangeButFireEventRunsHandler();
    void lookUpsAndAttributes();
    void clickOnSubmitButtonPostsTheForm();
    void historyAvailabilityFollowsNavigation();
    void fieldValueLastMatchWins();
    void markupQuotesValuesThatNeedIt();
    void markupFollowsChangesThePageMakes();
    void markupOfEveryKindOfDropDown_data();
    void markupOfEveryKindOfDropDown();
    void slowPageAnswerTimesOut();
    void scrollIntoViewMovesElementToTop();
    void nonHtmlAndFailedLoadsHoldNoDocument();
    void answersReportTheirHttpStatus();

private:
    std::unique_ptr<WebEngineBrowserView> makeView() const;
    void loadForm();
    void loadFieldsPage();
    Element only(const QList<Element>& elements) const;

    // This is built from testCatalog, so the carnival ids and names the tests expect come from
    // there; it serves nothing until initTestCase starts it.
    CarnivalDirectory m_directory{testCatalog()};
    QWebEngineProfile* m_profile = nullptr;
    // This view is reused from test to test, so a setting a test changes on it, such as the answer
    // timeout, must be put back.
    std::unique_ptr<WebEngineBrowserView> m_view;
    // The form's address is kept after start, because loadForm and the checks on where a post
    // lands both compare against it.
    QString m_submitUrl;
};

void TestWebEngineBrowserView::initTestCase()
{
    // An empty result from start stops the whole run, with the directory's own error text as the
    // message.
    QVERIFY2(!m_directory.start().isEmpty(), qPrintable(m_directory.errorString()));
    m_submitUrl = m_directory.submitUrl();
    m_profile = new QWebEngineProfile(this); // off the record: the tests leave nothing on disk
    // The view is made only after the profile exists, since makeView hands m_profile to it.
    m_view = makeView();
}

void TestWebEngineBrowserView::cleanupTestCase()
{
    // The view is released before the directory stops, and before the profile, which goes only
    // when the test object, its parent, is deleted.
    m_view.reset();
    m_directory.stop();
}

std::unique_ptr<WebEngineBrowserView> TestWebEngineBrowserView::makeView() const
{
    // Each view shares the one profile. Showing it at a fixed 800 by 600 gives the page a real
    // viewport, which the scroll test measures against.
    auto view = std::make_unique<WebEngineBrowserView>(m_profile);
    view->widget()->resize(800, 600);
    view->widget()->show();
    return view;
}

void TestWebEngineBrowserView::loadForm()
{
    QVERIFY(navigateAndWait(*m_view, m_submitUrl));
}

void TestWebEngineBrowserView::loadFieldsPage()
{
    const QString html = fieldsPage();
    QVERIFY(!html.isEmpty());
    // The base address puts the page on the directory's server rather than leaving it without an
    // origin.
    QVERIFY(waitForLoad(*m_view,
                        [&] { m_view->widget()->setHtml(html, QUrl(m_directory.baseUrl() + "/fields")); }));
}

// This throws PageError rather than returning a default, so a page with no match or with several
// matches ends the test at once.
Element TestWebEngineBrowserView::only(const QList<Element>& elements) const
{
    if (elements.size() != 1)
        throw PageError(QStringLiteral("expected one element, found %1").arg(elements.size()));
    return elements.first();
}

// A new view has loaded nothing, and each operation on it must raise PageError rather than return
// an empty answer. Element{1} is just some handle.
void TestWebEngineBrowserView::operationsWithoutDocumentRaise()
{
    const auto fresh = makeView();
    QVERIFY(!fresh->hasDocument());
    QVERIFY(!fresh->isBusy());
    const QList<std::function<void()>> operations{
        [&] { fresh->elementsNamed(QStringLiteral("id")); },
        [&] { fresh->getElementById(QStringLiteral("btn")); },
        [&] { fresh->fieldValue(QStringLiteral("post_url")); },
        [&] { fresh->outerHTML(Element{1}); },
        [&] { fresh->click(Element{1}); },
    };
    // Each operation is checked on its own, so one that throws cannot hide another that does not.
    for (const auto& operation : operations)
        QVERIFY_THROWS_EXCEPTION(PageError, operation());
}

void TestWebEngineBrowserView::loadReportsExactLocationAndCompletion()
{
    // The spies are attached before navigating, so each signal must be counted exactly once for
    // the one load.
    QSignalSpy started(m_view.get(), &BrowserView::loadStarted);
    QSignalSpy complete(m_view.get(), &BrowserView::pageLoaded);
    // The query string checks that url() reports the address exactly as requested, and not a
    // normalised form of it.
    const QString url = m_submitUrl + QStringLiteral("?from=test&x=1");
    QVERIFY(navigateAndWait(*m_view, url));
    QCOMPARE(m_view->url(), url);
    QVERIFY(!m_view->isBusy());
    QVERIFY(m_view->hasDocument());
    QCOMPARE(started.size(), 1);
    QCOMPARE(complete.size(), 1);
}

// Each row gives the value to set, the value then read back, and the options the markup must show.
// A null value means nothing is set. For 999 no option matches: the value reads empty and no
// option carries selected.
void TestWebEngineBrowserView::carnivalMarkupMarksChosenOption_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("chosenValue");
    QTest::addColumn<QString>("options");

    QTest::newRow("as loaded") << QString() << "0"
                               << "<OPTION value=0 selected>Select a carnival</OPTION>"
                                  "<OPTION value=12>Cars &amp; Trucks</OPTION>"
                                  "<OPTION value=13>Garden &lt;Gnomes&gt;</OPTION>"
                                  "<OPTION value=14>Café Crème</OPTION>";
    QTest::newRow("ampersand name") << "12"
                                    << "12"
                                    << "<OPTION value=0>Select a carnival</OPTION>"
                                       "<OPTION value=12 selected>Cars &amp; Trucks</OPTION>"
                                       "<OPTION value=13>Garden &lt;Gnomes&gt;</OPTION>"
                                       "<OPTION value=14>Café Crème</OPTION>";
    QTest::newRow("markup in name") << "13"
                                    << "13"
                                    << "<OPTION value=0>Select a carnival</OPTION>"
                                       "<OPTION value=12>Cars &amp; Trucks</OPTION>"
                                       "<OPTION value=13 selected>Garden &lt;Gnomes&gt;</OPTION>"
                                       "<OPTION value=14>Café Crème</OPTION>";
    QTest::newRow("no such option") << "999"
                                    << ""
                                    << "<OPTION value=0>Select a carnival</OPTION>"
                                       "<OPTION value=12>Cars &amp; Trucks</OPTION>"
                                       "<OPTION value=13>Garden &lt;Gnomes&gt;</OPTION>"
                                       "<OPTION value=14>Café Crème</OPTION>";
}

void TestWebEngineBrowserView::carnivalMarkupMarksChosenOption()
{
    QFETCH(QString, value);
    QFETCH(QString, chosenValue);
    QFETCH(QString, options);
    loadForm();
    const Element carnival = only(m_view->elementsNamed(QStringLiteral("id")));
    // isNull rather than isEmpty, so the "as loaded" row skips the set while an empty value would
    // still be written.
    if (!value.isNull())
        m_view->setAttribute(carnival, QStringLiteral("value"), value);
    QCOMPARE(m_view->getAttribute(carnival, QStringLiteral("value")), chosenValue);
    // Drop-down markup comes back with upper-case tags and bare attribute values where no quotes
    // are needed. Text is escaped as entities, and the chosen option carries a bare selected.
    QCOMPARE(m_view->outerHTML(carnival),
             QStringLiteral("<SELECT name=id id=id onchange=showCategories(this)>") + options +
                 QStringLiteral("</SELECT>"));
}

// setAttribute changes a value without running the page's handler, while fireEvent runs it by
// handler name.
void TestWebEngineBrowserView::settingValueFiresNoChangeButFireEventRunsHandler()
{
    loadForm();
    const Element carnival = only(m_view->elementsNamed(QStringLiteral("id")));
    const Element category = only(m_view->elementsNamed(QStringLiteral("category")));
    const QString value = QStringLiteral("value");

    // Roses belongs to carnival 13; the page's script would drop it for carnival 12, had it run.
    m_view->setAttribute(category, value, QStringLiteral("601"));
    m_view->setAttribute(carnival, value, QStringLiteral("12"));
    QCOMPARE(m_view->getAttribute(category, value), QStringLiteral("601"));

    // Running the handler for carnival 12 leaves no place for 601, so the category falls back to
    // "0".
    m_view->fireEvent(carnival, QStringLiteral("onchange"));
    QCOMPARE(m_view->getAttribute(category, value), QStringLiteral("0"));

    // A category of the chosen carnival survives the script.
    m_view->setAttribute(category, value, QStringLiteral("502"));
    m_view->fireEvent(carnival, QStringLiteral("onchange"));
    QCOMPARE(m_view->getAttribute(category, value), QStringLiteral("502"));

    // Only the handler's attribute name is accepted; the bare event name "change" raises
    // PageError.
    QVERIFY_THROWS_EXCEPTION(PageError, m_view->fireEvent(carnival, QStringLiteral("change")));
}

void TestWebEngineBrowserView::lookUpsAndAttributes()
{
    loadForm();
    // The two drop-downs come in document order: the carnival first, then the category, as the
    // checks below expect.
    const QList<Element> selects = m_view->getElementsByTagName(QStringLiteral("select"));
    QCOMPARE(selects.size(), 2);
    const Element carnival = only(m_view->elementsNamed(QStringLiteral("id")));
    QCOMPARE(selects.first(), carnival);
    QCOMPARE(m_view->getElementById(QStringLiteral("id")), carnival);
    QCOMPARE(m_view->getElementById(QStringLiteral("category")), selects.last());
    QVERIFY(m_view->getElementById(QStringLiteral("btn")).has_value());
    // A missing id gives an empty optional, and a missing name gives an empty list; neither
    // throws.
    QCOMPARE(m_view->getElementById(QStringLiteral("nothing")), std::nullopt);
    QVERIFY(m_view->elementsNamed(QStringLiteral("nothing")).isEmpty());

    QCOMPARE(m_view->getAttribute(carnival, QStringLiteral("name")), QStringLiteral("id"));
    QCOMPARE(m_view->getAttribute(carnival, QStringLiteral("onchange")),
             QStringLiteral("showCategories(this)"));
    // A missing attribute is told apart from an empty one by std::nullopt.
    QCOMPARE(m_view->getAttribute(carnival, QStringLiteral("data-missing")), std::nullopt);

    const Element button = *m_view->getElementById(QStringLiteral("btn"));
    // An element that is not a drop-down keeps the browser's own serialisation, in lower case and
    // with quoted values.
    QVERIFY(m_view->outerHTML(button).startsWith(QStringLiteral("<input type=\"submit\" id=\"btn\"")));
}

void TestWebEngineBrowserView::clickOnSubmitButtonPostsTheForm()
{
    loadForm();
    // Earlier tests may have posted, so the list is cleared to make the count of one belong to
    // this click alone.
    m_directory.clearSubmissions();
    const QString value = QStringLiteral("value");
    // The address carries a query with & and =, to show that the posted value passes through
    // unchanged.
    const QString permalink = QStringLiteral("http://blog.example/2024/05/a-post?x=1&y=2");
    const Element carnival = only(m_view->elementsNamed(QStringLiteral("id")));
    m_view->setAttribute(only(m_view->elementsNamed(QStringLiteral("post_url"))), value, permalink);
    m_view->setAttribute(carnival, value, QStringLiteral("12"));
    // The handler runs for carnival 12 before 502 is chosen, so the category list matches that
    // carnival and keeps 502.
    m_view->fireEvent(carnival, QStringLiteral("onchange"));
    m_view->setAttribute(only(m_view->elementsNamed(QStringLiteral("category"))), value,
                         QStringLiteral("502"));
    QCOMPARE(m_view->fieldValue(QStringLiteral("post_url")), permalink);
    // One entry comes back per name, in the order asked. An unknown name gives a null QString in
    // its place.
    QCOMPARE(
        m_view->fieldValues({QStringLiteral("post_url"), QStringLiteral("nonesuch"), QStringLiteral("id")}),
        (QStringList{permalink, QString(), QStringLiteral("12")}));

    const Element button = *m_view->getElementById(QStringLiteral("btn"));
    // The click sends the form, and waitForLoad returns only once the answer page has loaded.
    QVERIFY(waitForLoad(*m_view, [&] { m_view->click(button); }));

    const QList<Submission> submissions = m_directory.submissions();
    QCOMPARE(submissions.size(), 1);
    QCOMPARE(submissions.first().carnival, 12);
    QCOMPARE(submissions.first().category, 502);
    QCOMPARE(submissions.first().postUrl, permalink);
    // The form posts to its own address, so the answer page reports the same URL as the form.
    QCOMPARE(m_view->url(), m_submitUrl);
    QCOMPARE(m_view->fieldValue(QStringLiteral("post_url")), permalink);

    // Handles of the replaced page lead nowhere, not to the new page's elements.
    QVERIFY_THROWS_EXCEPTION(PageError, m_view->outerHTML(carnival));
    // The new page's element gets a handle different from the old one's.
    QVERIFY(only(m_view->elementsNamed(QStringLiteral("id"))) != carnival);
}

// QtWebEngine 6.4: an answer of 400 or more comes as a load in the HTTP status domain, its status
// the error code; the run reads it to tell a failed submission from a made one.
void TestWebEngineBrowserView::answersReportTheirHttpStatus()
{
    loadForm();
    // A plain load of the form reports 200 and is not taken for the answer to a post.
    QCOMPARE(m_view->httpStatus(), 200);
    QVERIFY(!m_view->showsPostAnswer());
    QCOMPARE(m_view->retryAfterSeconds(), -1); // the engine shows no response headers

    // A post answered with an error page: its status, whatever the load's own flag says.
    m_directory.setFailure(12, 500);
    m_view->setAttribute(only(m_view->elementsNamed(QStringLiteral("id"))), QStringLiteral("value"),
                         QStringLiteral("12"));
    // The wait's result goes unchecked, since only the status read afterwards counts for this
    // load.
    waitForLoad(*m_view, [&] { m_view->click(*m_view->getElementById(QStringLiteral("btn"))); });
    QCOMPARE(m_view->httpStatus(), 500);
    QVERIFY(m_view->showsPostAnswer());
    // Failures are cleared so the later post in this test is answered normally.
    m_directory.clearFailures();

    // A plain page not found, with a body.
    waitForLoad(*m_view, [&] { m_view->navigate(m_directory.baseUrl() + QStringLiteral("/no/such/page")); });
    QCOMPARE(m_view->httpStatus(), 404);
    QVERIFY(!m_view->showsPostAnswer());

    // A post that is answered: 200 and an answer to a post, which the form's address shows.
    loadForm();
    // The form has just been reloaded, so the post goes out with its fields as loaded; with no
    // failure set it gets 200.
    QVERIFY(waitForLoad(*m_view, [&] { m_view->click(*m_view->getElementById(QStringLiteral("btn"))); }));
    QCOMPARE(m_view->httpStatus(), 200);
    QVERIFY(m_view->showsPostAnswer());
    QCOMPARE(m_view->url(), m_submitUrl);
    // Loading the form again by address clears the post-answer state.
    loadForm();
    QVERIFY(!m_view->showsPostAnswer());
}

void TestWebEngineBrowserView::historyAvailabilityFollowsNavigation()
{
    // A view of its own, so its history begins empty, unlike that of the shared view.
    const auto view = makeView();
    QSignalSpy states(view.get(), &BrowserView::navigationStateChanged);
    // This scans the spy from the newest signal back and returns the flag of the latest one for
    // that command. The first argument holds the command and the second the flag; with no signal
    // for the command it throws.
    const auto lastState = [&](int command) {
        for (qsizetype i = states.size() - 1; i >= 0; --i) {
            if (states.at(i).at(0).toInt() == command)
                return states.at(i).at(1).toBool();
        }
        throw PageError(QStringLiteral("no state for command %1").arg(command));
    };

    QVERIFY(navigateAndWait(*view, m_submitUrl));
    QCOMPARE(lastState(1), false);
    QCOMPARE(lastState(2), false);

    QVERIFY(navigateAndWait(*view, m_submitUrl + QStringLiteral("?second")));
    QCOMPARE(lastState(1), false);
    QCOMPARE(lastState(2), true);

    // Going back through the widget itself, not the BrowserView, must still update the view's url
    // and its reported states.
    QVERIFY(waitForLoad(*view, [&] { view->widget()->back(); }));
    QCOMPARE(view->url(), m_submitUrl);
    QCOMPARE(lastState(1), true);
    QCOMPARE(lastState(2), false);
}

void TestWebEngineBrowserView::fieldValueLastMatchWins()
{
    loadFieldsPage();
    // Two forms hold post_url and the value of the later one is returned. A name with no field
    // gives a null string, and the drop-down whose chosen option has an empty value reads as
    // empty.
    QCOMPARE(m_view->fieldValue(QStringLiteral("post_url")), QStringLiteral("second"));
    QCOMPARE(m_view->fieldValue(QStringLiteral("other")), QStringLiteral("x"));
    QCOMPARE(m_view->fieldValue(QStringLiteral("missing")), QString());
    QCOMPARE(m_view->fieldValue(QStringLiteral("sizes")), QString());
}

void TestWebEngineBrowserView::markupQuotesValuesThatNeedIt()
{
    loadFieldsPage();
    const Element sizes = only(m_view->elementsNamed(QStringLiteral("sizes")));
    // The style value holds a space and so stays quoted, while the name needs no quotes.
    const QString start = QStringLiteral("<SELECT name=sizes style=\"width: 9em\">");
    // An empty value, a value with a space and a value with a double quote each need quotes; the
    // quote inside becomes &quot;.
    QCOMPARE(m_view->outerHTML(sizes),
             start + QStringLiteral("<OPTION value=\"\" selected>None</OPTION>"
                                    "<OPTION value=\"a b\">A &amp; B</OPTION>"
                                    "<OPTION value=\"x&quot;y\">Q</OPTION></SELECT>"));
    // The raw value with its quote is set and read back unescaped, while the markup escapes it
    // again and moves selected to that option.
    m_view->setAttribute(sizes, QStringLiteral("value"), QStringLiteral("x\"y"));
    QCOMPARE(m_view->getAttribute(sizes, QStringLiteral("value")), QStringLiteral("x\"y"));
    QVERIFY(m_view->outerHTML(sizes).endsWith(
        QStringLiteral("<OPTION value=\"x&quot;y\" selected>Q</OPTION></SELECT>")));
}

// Drop-down markup is kept between reads; every change the page's own script makes must show.
void TestWebEngineBrowserView::markupFollowsChangesThePageMakes()
{
    loadFieldsPage();
    const Element sizes = only(m_view->elementsNamed(QStringLiteral("sizes")));
    // Scripts run on the page directly, bypassing the view, and a local event loop blocks until
    // the callback. That way each change is in place before the next read.
    const auto pageScript = [this](const QString& script) {
        QEventLoop loop;
        m_view->widget()->page()->runJavaScript(script, [&](const QVariant&) { loop.quit(); });
        loop.exec();
    };
    const QString before = m_view->outerHTML(sizes);
    QVERIFY(before.contains(QStringLiteral(">A &amp; B<")));

    pageScript(QStringLiteral("document.getElementsByName('sizes')[0].options[1].text = 'A < B';"));
    // New option text shows in the markup, with its < escaped.
    QVERIFY(m_view->outerHTML(sizes).contains(QStringLiteral("<OPTION value=\"a b\">A &lt; B</OPTION>")));

    // The added option's value xl needs no quotes, so it appears bare.
    pageScript(QStringLiteral("document.getElementsByName('sizes')[0].add(new Option('Big', 'xl'));"));
    QVERIFY(m_view->outerHTML(sizes).endsWith(QStringLiteral("<OPTION value=xl>Big</OPTION></SELECT>")));

    pageScript(QStringLiteral("document.getElementsByName('sizes')[0].options[3].value = 'xxl';"));
    QVERIFY(m_view->outerHTML(sizes).endsWith(QStringLiteral("<OPTION value=xxl>Big</OPTION></SELECT>")));

    pageScript(QStringLiteral("document.getElementsByName('sizes')[0].selectedIndex = 3;"));
    QVERIFY(m_view->outerHTML(sizes).endsWith(
        QStringLiteral("<OPTION value=xxl selected>Big</OPTION></SELECT>")));
    // After selectedIndex moves the choice, the first option must no longer carry selected.
    QVERIFY(m_view->outerHTML(sizes).startsWith(
        QStringLiteral("<SELECT name=sizes style=\"width: 9em\"><OPTION value=\"\">None")));

    pageScript(QStringLiteral("document.getElementsByName('sizes')[0].name = 'sizes2';"));
    // The handle still leads to the same drop-down after its name changes, and the markup shows
    // the new name.
    QVERIFY(m_view->outerHTML(sizes).startsWith(QStringLiteral("<SELECT name=sizes2 ")));
}

// Plain drop-downs are rewritten from the browser's serialisation, others read option by option;
// both must give the same form.
void TestWebEngineBrowserView::markupOfEveryKindOfDropDown_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markup");
    // The newline and spaces between the options are dropped from the markup.
    QTest::newRow("plain, chosen by attribute")
        << R"(<select name=s><option value="1">A</option>\n <option value="2" selected>B &amp; C</option></select>)"
        << "<SELECT name=s><OPTION value=1>A</OPTION><OPTION value=2 selected>B &amp; C</OPTION></SELECT>";
    // A > inside the value forces quotes. The only option is marked selected because a
    // single-choice drop-down chooses its first option.
    QTest::newRow("value with an angle bracket")
        << R"(<select name=s><option value="a>b">A</option></select>)"
        << R"(<SELECT name=s><OPTION value="a>b" selected>A</OPTION></SELECT>)";
    // Option text that looks like attributes or a tag must stay text and must not be read as
    // markup.
    QTest::newRow("text that looks like markup")
        << R"(<select name=s><option value="1"> selected="" &lt;OPTION </option><option value=2>x</option></select>)"
        << R"(<SELECT name=s><OPTION value=1 selected> selected="" &lt;OPTION </OPTION><OPTION value=2>x</OPTION></SELECT>)";
    // An option with no value attribute takes its text as its value, quoted here because of the
    // space.
    QTest::newRow("option without a value")
        << R"(<select name=s><option>Only text</option></select>)"
        << "<SELECT name=s><OPTION value=\"Only text\" selected>Only text</OPTION></SELECT>";
    // The group's own element is left out: its options are listed flat, and disabled is kept.
    QTest::newRow("option group and a disabled option")
        << R"(<select name=s><optgroup label=G><option value=1 disabled>A</option><option value=2 selected>B</option></optgroup></select>)"
        << "<SELECT name=s><OPTION value=1 disabled>A</OPTION><OPTION value=2 selected>B</OPTION></SELECT>";
    // A disabled option can still be the chosen one, and then selected is written before disabled.
    QTest::newRow("a disabled option chosen")
        << R"(<select name=s><option value=1>A</option><option value="x y" disabled>B</option><option value=3 disabled selected>C</option></select>)"
        << "<SELECT name=s><OPTION value=1>A</OPTION><OPTION value=\"x y\" disabled>B</OPTION><OPTION "
           "value=3 selected disabled>C</OPTION></SELECT>";
    // &nbsp; comes back as the U+00A0 character itself, not as an entity.
    QTest::newRow("no-break space in text")
        << "<select name=s><option value=1>A&nbsp;B</option></select>"
        << QString("<SELECT name=s><OPTION value=1 selected>A") + QChar(0xA0) + "B</OPTION></SELECT>";
    // Several options can be marked selected, and the multiple attribute appears as multiple="".
    QTest::newRow("several chosen")
        << R"(<select name=s multiple><option value=1 selected>A</option><option value=2>B</option><option value=3 selected>C</option></select>)"
        << "<SELECT name=s multiple=\"\"><OPTION value=1 selected>A</OPTION><OPTION value=2>B</OPTION>"
           "<OPTION value=3 selected>C</OPTION></SELECT>";
    QTest::newRow("empty") << "<select name=s></select>"
                           << "<SELECT name=s></SELECT>";
}

void TestWebEngineBrowserView::markupOfEveryKindOfDropDown()
{
    QFETCH(QString, html);
    QFETCH(QString, markup);
    // The fragment is wrapped in a minimal document and given an address on the directory's
    // server.
    QVERIFY(waitForLoad(*m_view, [&] {
        m_view->widget()->setHtml("<html><body>" + html + "</body></html>",
                                  QUrl(m_directory.baseUrl() + "/kinds"));
    }));
    QCOMPARE(m_view->outerHTML(only(m_view->elementsNamed(QStringLiteral("s")))), markup);
}

void TestWebEngineBrowserView::slowPageAnswerTimesOut()
{
    loadFieldsPage();
    // The fields page's "busy" button has a handler that keeps the page busy, so the click cannot
    // be answered in time.
    const Element busy = *m_view->getElementById(QStringLiteral("busy"));
    // With the limit cut to 300 ms, the click must raise PageError instead of blocking.
    m_view->setAnswerTimeout(300);
    QVERIFY_THROWS_EXCEPTION(PageError, m_view->click(busy));
    // The default is restored because the view is shared by the tests that follow.
    m_view->setAnswerTimeout(WebEngineBrowserView::kDefaultAnswerTimeoutMs);
    // The late answer of the timed-out call must not be taken for the next call's.
    QCOMPARE(m_view->fieldValue(QStringLiteral("other")), QStringLiteral("x"));
}

void TestWebEngineBrowserView::scrollIntoViewMovesElementToTop()
{
    loadForm();
    QWebEnginePage* page = m_view->widget()->page();
    // With true the button is brought to the top. It sits low enough that the page scrolls more
    // than 200 pixels, and QTRY_VERIFY polls because scrolling is not immediate.
    m_view->scrollIntoView(*m_view->getElementById(QStringLiteral("btn")), true);
    QTRY_VERIFY(page->scrollPosition().y() > 200);
    const qreal belowForm = page->scrollPosition().y();
    m_view->scrollIntoView(only(m_view->elementsNamed(QStringLiteral("id"))), true);
    // The carnival drop-down lies above the button, so the page must scroll back up by over 100
    // pixels.
    QTRY_VERIFY(page->scrollPosition().y() < belowForm - 100);
}

void TestWebEngineBrowserView::nonHtmlAndFailedLoadsHoldNoDocument()
{
    QSignalSpy complete(m_view.get(), &BrowserView::pageLoaded);
    // A JSON answer loads, but it is not HTML, so the view holds no document and lookups raise
    // PageError.
    QVERIFY(navigateAndWait(*m_view, m_directory.baseUrl() + QStringLiteral("/bc/submissions.json")));
    QVERIFY(!m_view->hasDocument());
    QVERIFY_THROWS_EXCEPTION(PageError, m_view->elementsNamed(QStringLiteral("id")));

    // This load cannot connect, so navigateAndWait reports failure and the view again holds no
    // document.
    QVERIFY(!navigateAndWait(*m_view, QStringLiteral("http://127.0.0.1:1/bc/submit.php")));
    QVERIFY(!m_view->hasDocument());
    QVERIFY_THROWS_EXCEPTION(PageError, m_view->fieldValue(QStringLiteral("post_url")));
    // Neither load counts as a loaded page, so pageLoaded was never emitted.
    QCOMPARE(complete.size(), 0);
}

QTEST_MAIN(TestWebEngineBrowserView)
#include "TestWebEngineBrowserView.moc"
