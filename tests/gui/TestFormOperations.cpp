// SPDX-License-Identifier: GPL-3.0-or-later
// The real view's fill, submit and answer operations against the local directory behaving as real
// sites do: late options, a late token, a question, a search form first, a renamed field, PRG.
#include "gui/WebEngineBrowserView.h"
#include "gui/WebTestSupport.h"

#include "directory/CarnivalDirectory.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>
#include <optional>

using Feature = CarnivalDirectory::PageFeature;
using Features = CarnivalDirectory::PageFeatures;
using Behaviour = CarnivalDirectory::Behaviour;

// Declaring both types as metatypes is what lets addColumn and QFETCH carry page features and
// behaviours as data columns.
Q_DECLARE_METATYPE(Features)
Q_DECLARE_METATYPE(Behaviour)

namespace {

// Limit for each QTRY wait on the page, in milliseconds; the ready limit given to the fill is ten
// times this, 150000.
constexpr int kWaitMs = 15000;
// The query part holds an ampersand, so the tests show the value is read back and posted exactly
// as written.
const QString kPermalink = QStringLiteral("http://blog.example/2024/05/a-post?x=1&y=2");

// Carnival 12 has two categories, 13 has one, 14 has none, and 15 carries a fourth value of true.
// The rows expect carnival 15 to read back as 0 and not ready. The names hold &, < > and accented
// letters, which the answer texts must show as plain text.
CarnivalCatalog testCatalog()
{
    CarnivalCatalog catalog;
    catalog.add({12,
                 QStringLiteral("Cars & Trucks"),
                 {{501, QStringLiteral("Sedans")}, {502, QStringLiteral("Vans")}}});
    catalog.add({13, QStringLiteral("Garden <Gnomes>"), {{601, QStringLiteral("Roses")}}});
    catalog.add({14, QStringLiteral("Café Crème"), {}});
    catalog.add({15, QStringLiteral("Gone"), {}, true});
    return catalog;
}

// Linear search that returns the first field with that name, or nullptr. The pointer points into
// state.fields, so it is valid only while that state lives.
const FormField* fieldNamed(const FormState& state, const QString& name)
{
    for (const FormField& field : state.fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

} // namespace

class TestFormOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fillSubmitAndAnswer_data();
    void fillSubmitAndAnswer();
    void withoutDocumentNothingIsFilledOrRead();

private:
    // Both helpers block until the view's callback runs or kWaitMs passes.
    FormState fill(const FormFill& fill);
    bool submit();
    // A single directory serves every row, so fillSubmitAndAnswer resets its failures,
    // submissions, features and behaviour before each row.
    CarnivalDirectory m_directory{testCatalog()};
    // Created in initTestCase and reset in cleanupTestCase before the directory stops.
    std::unique_ptr<WebEngineBrowserView> m_view;
};

void TestFormOperations::initTestCase()
{
    // start() gives the directory's address, or an empty string when it cannot start;
    // errorString() then says why.
    QVERIFY2(!m_directory.start().isEmpty(), qPrintable(m_directory.errorString()));
    m_view = WebTestSupport::shownView(this);
}

void TestFormOperations::cleanupTestCase()
{
    // The view goes first, while the directory it loaded from is still running.
    m_view.reset();
    m_directory.stop();
}

FormState TestFormOperations::fill(const FormFill& fill)
{
    // The local object is passed as the callback's context. Like the optional captured by
    // reference, it lives only for this call.
    QObject context;
    std::optional<FormState> state;
    m_view->fillForm(fill, &context, [&](const FormState& filled) { state = filled; });
    // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function on failure, which cannot
    // compile in a function that returns FormState. Wrapping it in a void lambda records the
    // failure and lets the code below return an empty FormState.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(state.has_value(), kWaitMs); }();
    return state.value_or(FormState{});
}

bool TestFormOperations::submit()
{
    QObject context;
    std::optional<bool> clicked;
    m_view->submitForm(&context, [&](bool done) { clicked = done; });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(clicked.has_value(), kWaitMs); }();
    // False when the callback never came within kWaitMs.
    return clicked.value_or(false);
}

void TestFormOperations::fillSubmitAndAnswer_data()
{
    QTest::addColumn<Features>("features");
    QTest::addColumn<Behaviour>("behaviour"); // of the row's carnival
    QTest::addColumn<QString>("carnival");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("captcha"); // written when not null
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("carnivalRead");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("categoryRead");
    QTest::addColumn<bool>("sent");      // the click went out and the directory recorded the post
    QTest::addColumn<QString>("answer"); // a visible text of the answer; error texts start with "!"

    // No flags: the directory serves its plain form.
    const Features none;
    const Features everything = Feature::ScriptedOptions | Feature::ScriptedToken | Feature::Captcha |
                                Feature::SearchForm | Feature::RenamedPermalink;
    const QString vans =
        QStringLiteral("Thank you! Your post was submitted to Cars & Trucks, category Vans.");
    const QString roses =
        QStringLiteral("Thank you! Your post was submitted to Garden <Gnomes>, category Roses.");
    // The leading "!" marks an error text; the test looks for the rest in read->errors.
    const QString question = QStringLiteral("!Please answer the question: What is 3 + 4?");

    // Columns in order: features, behaviour, carnival, category, captcha, ready, carnival read,
    // disabled, category read, sent, answer. Here 12 and 502 are filled, read back unchanged, and
    // the post is taken with the Vans thank-you.
    QTest::newRow("plain form") << none << Behaviour::Accepts << "12"
                                << "502" << QString() << true << "12" << false << "502" << true << vans;
    // Carnival 14 has no categories, so category "0" is asked for, read back and posted.
    QTest::newRow("no category") << none << Behaviour::Accepts << "14"
                                 << "0" << QString() << true << "14" << false << "0" << true
                                 << "Thank you! Your post was submitted to Café Crème.";
    // Category 601 belongs to carnival 13, so with 12 it is not taken: the category reads 0, the
    // form is not ready, and the test stops before submitting.
    QTest::newRow("category of another carnival dropped")
        << none << Behaviour::Accepts << "12"
        << "601" << QString() << false << "12" << false << "0" << false << QString();
    QTest::newRow("options by script")
        << Features(Feature::ScriptedOptions) << Behaviour::Accepts << "13"
        << "601" << QString() << true << "13" << false << "601" << true << roses;
    // The expired carnival 15 is not selected even once the options arrive: it reads 0.
    QTest::newRow("expired, options by script")
        << Features(Feature::ScriptedOptions) << Behaviour::Accepts << "15"
        << "0" << QString() << false << "0" << false << "0" << false << QString();
    QTest::newRow("token by script") << Features(Feature::ScriptedToken) << Behaviour::Accepts << "12"
                                     << "502" << QString() << true << "12" << false << "502" << true << vans;
    // The question field gets "7" and the post goes through; the next row's "8" brings the
    // question back as an error and nothing is recorded.
    QTest::newRow("question answered") << Features(Feature::Captcha) << Behaviour::Accepts << "12"
                                       << "502"
                                       << "7" << true << "12" << false << "502" << true << vans;
    QTest::newRow("question answered wrong") << Features(Feature::Captcha) << Behaviour::Accepts << "12"
                                             << "502"
                                             << "8" << true << "12" << false << "502" << false << question;
    // With no answer written, the row expects submit() to report false, with no load and no
    // submission.
    QTest::newRow("question left empty holds the post back")
        << Features(Feature::Captcha) << Behaviour::Accepts << "12"
        << "502" << QString() << true << "12" << false << "502" << false << QString();
    QTest::newRow("search form first")
        << Features(Feature::SearchForm) << Behaviour::Accepts << "12"
        << "502" << QString() << true << "12" << false << "502" << true << vans;
    QTest::newRow("renamed permalink")
        << Features(Feature::RenamedPermalink) << Behaviour::Accepts << "12"
        << "502" << QString() << true << "12" << false << "502" << true << vans;
    // A closed carnival reads back as disabled, so the test returns before submitting.
    QTest::newRow("closed") << none << Behaviour::Closed << "13"
                            << "0" << QString() << true << "13" << true << "0" << false << QString();
    QTest::newRow("closed, options by script")
        << Features(Feature::ScriptedOptions) << Behaviour::Closed << "13"
        << "0" << QString() << true << "13" << true << "0" << false << QString();
    // The answer is read from the page reached after the redirect, and the test expects status 200
    // there.
    QTest::newRow("redirect after post")
        << none << Behaviour::RedirectAfterPost << "12"
        << "502" << QString() << true << "12" << false << "502" << true << vans;
    // The status is 200, yet the page carries an error text: success is judged from the page, not
    // the status.
    QTest::newRow("error page with 200") << none << Behaviour::ErrorPage << "12"
                                         << "502" << QString() << true << "12" << false << "502" << false
                                         << "!The submission could not be saved. Please try again later.";
    // Every feature at once on carnival 13, with the question answered.
    QTest::newRow("everything at once") << everything << Behaviour::Accepts << "13"
                                        << "601"
                                        << "7" << true << "13" << false << "601" << true << roses;
}

void TestFormOperations::fillSubmitAndAnswer()
{
    QFETCH(Features, features);
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, carnival);
    QFETCH(QString, category);
    QFETCH(QString, captcha);
    QFETCH(bool, ready);
    QFETCH(QString, carnivalRead);
    QFETCH(bool, disabled);
    QFETCH(QString, categoryRead);
    QFETCH(bool, sent);
    QFETCH(QString, answer);

    // The directory is shared by all rows, so what an earlier row left behind is cleared first.
    m_directory.clearFailures();
    m_directory.clearSubmissions();
    m_directory.setPageFeatures(features);
    // The behaviour applies only to this row's carnival.
    m_directory.setBehaviour(carnival.toLongLong(), behaviour);
    QVERIFY(WebTestSupport::navigateAndWait(*m_view, m_directory.submitUrl()));

    // With RenamedPermalink the page names the permalink field differently, and the fill must use
    // that name.
    const QString permalinkField = features.testFlag(Feature::RenamedPermalink) ? QStringLiteral("permalink")
                                                                                : QStringLiteral("post_url");
    FormFill request;
    request.submitButton = QStringLiteral("btn");
    request.carnivalSelect = QStringLiteral("id");
    request.categorySelect = QStringLiteral("category");
    request.carnivalRef = carnival;
    request.categoryRef = category;
    request.fields = {{QStringLiteral("blog_name"), QStringLiteral("A & B's blog")},
                      {permalinkField, kPermalink},
                      {QStringLiteral("title"), QStringLiteral("A post")}};
    // A null captcha means the row writes no answer at all.
    if (!captcha.isNull())
        request.fields.append({QStringLiteral("captcha"), captcha});
    // Far beyond the wait for the fill: options that do not come are said once the page is quiet,
    // not at the limit.
    request.readyLimitMs = 10 * kWaitMs;
    const FormState state = fill(request);

    QVERIFY(state.found);
    QCOMPARE(state.ready, ready);
    QCOMPARE(state.carnivalRef, carnivalRead);
    QCOMPARE(state.carnivalDisabled, disabled);
    QCOMPARE(state.categoryRef, categoryRead);
    const FormField* permalink = fieldNamed(state, permalinkField);
    QVERIFY(permalink);
    QCOMPARE(permalink->value, kPermalink);
    QCOMPARE(permalink->label, QStringLiteral("Permalink URL"));
    // The token field is not listed among the read fields.
    QVERIFY(!fieldNamed(state, QStringLiteral("token")));
    if (features.testFlag(Feature::Captcha)) {
        const FormField* question = fieldNamed(state, QStringLiteral("captcha"));
        QVERIFY(question);
        QCOMPARE(question->label, QStringLiteral("What is 3 + 4?"));
        QVERIFY(question->required);
        QCOMPARE(question->value, captcha.isNull() ? QString() : captcha);
    }
    if (features.testFlag(Feature::SearchForm)) {
        // The search form before the submission form keeps its own drop-down as it was.
        const QList<Element> selects = m_view->getElementsByTagName(QStringLiteral("select"));
        // With SearchForm, the first select on the page is the search form's; its value must still
        // be empty after the fill.
        QCOMPARE(m_view->getAttribute(selects.first(), QStringLiteral("value")), QString());
        QVERIFY(!fieldNamed(state, QStringLiteral("q")));
    }
    if (!ready || disabled)
        return; // a caller sends nothing the form does not hold as asked

    // The spy is set before the click so a load it starts cannot be missed.
    QSignalSpy loads(m_view.get(), &BrowserView::loadFinished);
    if (!submit()) {
        QVERIFY(answer.isEmpty());
        // The 300 ms wait gives a late load the chance to show up before the test asserts there
        // was none.
        QTest::qWait(300);
        QVERIFY(loads.isEmpty());
        QVERIFY(m_directory.submissions().isEmpty());
        return;
    }
    // The test waits for a load and for the view to go idle; after a redirect the page is not
    // final at the first load.
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty() && !m_view->isBusy(), kWaitMs);
    QCOMPARE(m_view->lastLoad().httpStatus, 200);

    QObject context;
    std::optional<PageAnswer> read;
    bool answered = false;
    // Answer selectors: .error and [role=alert], then .notice. Error rows check read->errors and
    // the others check read->messages.
    m_view->requestAnswer({QStringLiteral(".error"), QStringLiteral("[role=alert]")},
                          {QStringLiteral(".notice")}, &context, [&](const std::optional<PageAnswer>& page) {
                              read = page;
                              answered = true;
                          });
    QTRY_VERIFY_WITH_TIMEOUT(answered, kWaitMs);
    QVERIFY(read.has_value());
    // The answer reports the page's current URL, which after a redirect is where the view ended
    // up.
    QCOMPARE(read->url, m_view->url());
    if (answer.startsWith(u'!'))
        QVERIFY2(read->errors.contains(answer.mid(1)), qPrintable(read->errors.join(u'|')));
    else
        QCOMPARE(read->messages, QStringList{answer});

    // The filled form went with the page it was on: a second submit sends nothing.
    QVERIFY(!submit());
    // Counted after the second submit, so a doubled post would show up here as 2.
    const QList<Submission> submissions = m_directory.submissions();
    QCOMPARE(submissions.size(), sent ? 1 : 0);
    if (!sent)
        return;
    const Submission& post = submissions.first();
    QCOMPARE(post.carnival, carnival.toLongLong());
    // For the row without categories, "0" becomes 0.
    QCOMPARE(post.category, category.toLongLong());
    QCOMPARE(post.postUrl, kPermalink);
    QCOMPARE(post.fields.value(QStringLiteral("blog_name")), QStringLiteral("A & B's blog"));
    if (features.testFlag(Feature::ScriptedToken))
        QCOMPARE(post.fields.value(QStringLiteral("token")), m_directory.token());
    // The search form's q field never travels with the post.
    QVERIFY(!post.fields.contains(QStringLiteral("q")));
}

// A JSON response has no document to work on: the fill finds no form, submit reports false, and
// the answer is empty.
void TestFormOperations::withoutDocumentNothingIsFilledOrRead()
{
    QVERIFY(WebTestSupport::navigateAndWait(*m_view,
                                            m_directory.baseUrl() + QStringLiteral("/bc/submissions.json")));
    FormFill request;
    request.submitButton = QStringLiteral("btn");
    request.carnivalSelect = QStringLiteral("id");
    request.carnivalRef = QStringLiteral("12");
    QVERIFY(!fill(request).found);
    QVERIFY(!submit());

    QObject context;
    bool answered = false;
    // Seeded with a value, so the check below proves the callback itself set an empty optional.
    std::optional<PageAnswer> read = PageAnswer{};
    m_view->requestAnswer({}, {}, &context, [&](const std::optional<PageAnswer>& page) {
        read = page;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, kWaitMs);
    QVERIFY(!read.has_value());
}

// QTEST_MAIN rather than the GUI-less variant, because the view is shown on screen.
QTEST_MAIN(TestFormOperations)
#include "TestFormOperations.moc"
