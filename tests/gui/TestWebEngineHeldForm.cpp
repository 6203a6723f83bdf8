// SPDX-License-Identifier: GPL-3.0-or-later
// The real browser view holds a post the user sends with the page's own button until it is let go;
// the view's own clicks post at once. Against the local directory.
#include "directory/CarnivalDirectory.h"
#include "gui/WebEngineBrowserView.h"
#include "gui/WebTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {
// Returns the value of the first pair whose key equals name, or an empty QString when no key
// matches, so a field the form never sent compares unequal to any non-empty expected value.
QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return {};
}
} // namespace

class TestWebEngineHeldForm final : public QObject
{
    Q_OBJECT

private slots:
    // Serves a catalog with one carnival, 12 "Cars & Trucks", holding one category, 501 "Sedans".
    // An empty result from start() means the directory is not serving, and errorString gives the
    // reason. Holding is switched on once here for every test function; the third test turns it
    // off and back on before it ends.
    void initTestCase()
    {
        CarnivalCatalog catalog;
        catalog.add({12, QStringLiteral("Cars & Trucks"), {{501, QStringLiteral("Sedans")}}});
        directory = std::make_unique<CarnivalDirectory>(catalog);
        QVERIFY2(!directory->start().isEmpty(), qPrintable(directory->errorString()));
        view = WebTestSupport::shownView(this);
        // Key presses only reach a widget that is on screen, so the tests wait until the window is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(view->widget()));
        view->holdUserPosts(true);
    }

    void cleanupTestCase()
    {
        // The view is destroyed while the directory is still serving, and the directory stops
        // after it.
        view.reset();
        directory->stop();
    }

    void theUsersSubmitIsHeldUntilLetGo()
    {
        fillForm();
        // Both spies are made after fillForm, so the navigation that loaded the form is not
        // counted. Any load in loads can then only come from the submit.
        QSignalSpy held(view.get(), &BrowserView::formSubmitRequested);
        QSignalSpy loads(view.get(), &BrowserView::loadStarted);
        pressSubmitByKeyboard();
        // The held post arrives as the first argument of formSubmitRequested, carried as a
        // HeldForm. The press itself is processed asynchronously, so the count is polled for up to
        // 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, 10000);
        const HeldForm form = held.first().first().value<HeldForm>();
        QCOMPARE(valueOf(form.fields, "id"), QString("12"));
        QCOMPARE(valueOf(form.fields, "post_url"), QString("http://blog.test/held"));
        // chosenTexts pairs a field with the shown text of its chosen option. Here the value "12"
        // maps to the catalog's name "Cars & Trucks".
        QCOMPARE(valueOf(form.chosenTexts, "id"), QString("Cars & Trucks"));
        // Half a second gives a post that was not held time to start a load or reach the
        // directory. Both must stay empty.
        QTest::qWait(500);
        QVERIFY(loads.isEmpty());
        QVERIFY(directory->submissions().isEmpty());

        // Letting the held post go loads the directory's answer. The directory then records
        // exactly one submission with the URL and carnival that were filled in.
        QVERIFY(WebTestSupport::waitForLoad(*view, [&] { view->sendHeldForm(); }));
        QCOMPARE(directory->submissions().size(), 1);
        QCOMPARE(directory->submissions().first().postUrl, QString("http://blog.test/held"));
        QCOMPARE(directory->submissions().first().carnival, 12);
    }

    void aDroppedPostNeverLeaves()
    {
        // The directory keeps submissions across test functions, so each test function starts from
        // none.
        directory->clearSubmissions();
        fillForm();
        QSignalSpy held(view.get(), &BrowserView::formSubmitRequested);
        pressSubmitByKeyboard();
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, 10000);
        view->dropHeldForm();
        // The half-second wait and the empty submission list below show that the send after the
        // drop posts nothing.
        view->sendHeldForm(); // nothing is held any more
        QTest::qWait(500);
        QVERIFY(directory->submissions().isEmpty());
    }

    void aViewThatHoldsNothingLetsTheUsersPostGo()
    {
        directory->clearSubmissions();
        // Holding is turned back on at the end, because the next test function relies on a view
        // that holds.
        view->holdUserPosts(false);
        fillForm();
        QSignalSpy held(view.get(), &BrowserView::formSubmitRequested);
        // With nothing held, the keyboard press itself starts the load that waitForLoad waits for.
        QVERIFY(WebTestSupport::waitForLoad(*view, [&] { pressSubmitByKeyboard(); }));
        QCOMPARE(directory->submissions().size(), 1);
        QVERIFY(held.isEmpty());
        view->holdUserPosts(true);
    }

    void theViewsOwnClickPostsAtOnce()
    {
        directory->clearSubmissions();
        fillForm();
        QSignalSpy held(view.get(), &BrowserView::formSubmitRequested);
        // Holding is on again here, yet a click made through the view's own API is expected to
        // post at once without emitting formSubmitRequested.
        const Element button = *view->getElementById("btn");
        QVERIFY(WebTestSupport::waitForLoad(*view, [&] { view->click(button); }));
        QCOMPARE(directory->submissions().size(), 1);
        QVERIFY(held.isEmpty());
    }

private:
    // Every call navigates to the submit page afresh, so values left by an earlier test never
    // carry over.
    void fillForm()
    {
        QVERIFY(WebTestSupport::navigateAndWait(*view, directory->submitUrl()));
        // The carnival field's value is set directly, then its onchange handler is fired so the
        // page reacts as it would to a user's choice.
        const Element carnival = view->elementsNamed("id").first();
        view->setAttribute(view->elementsNamed("post_url").first(), "value", "http://blog.test/held");
        view->setAttribute(carnival, "value", "12");
        view->fireEvent(carnival, "onchange");
    }

    // A user's press: the button focused, then Space from the keyboard.
    void pressSubmitByKeyboard()
    {
        // runJavaScript answers asynchronously through the callback. QTRY_VERIFY spins the event
        // loop until the script reports that the button really holds focus.
        bool focused = false;
        view->widget()->page()->runJavaScript(
            "var b = document.getElementById('btn'); b.focus(); document.activeElement === b",
            [&focused](const QVariant& result) { focused = result.toBool(); });
        QTRY_VERIFY(focused);
        // The key goes to the focus proxy, the widget that takes the view's keyboard input. Space
        // on the focused button makes the page's own button submit, as a user's press would.
        QTest::keyClick(view->widget()->focusProxy(), Qt::Key_Space);
    }

    // Members are destroyed in reverse order of declaration, so view also goes before directory
    // when the test object is destroyed.
    std::unique_ptr<CarnivalDirectory> directory;
    std::unique_ptr<WebEngineBrowserView> view;
};

QTEST_MAIN(TestWebEngineHeldForm)
#include "TestWebEngineHeldForm.moc"
