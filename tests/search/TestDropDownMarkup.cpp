// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakePage.h"
#include "search/DropDownMarkup.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

// QTest calls this overload to print DropDownOption values when a QCOMPARE fails, as value|text
// with |selected appended for a selected option; for example {"12", "Cars", true} prints as
// 12|Cars|selected.
char* toString(const DropDownOption& option)
{
    return QTest::toString(option.value + u'|' + option.text + (option.selected ? "|selected" : ""));
}

namespace {
// Builds a select element whose name and id are both "id" and returns the markup FakePage writes
// for it. Matcher tests therefore read markup in the writer's form, escaping and quoting included,
// rather than hand-written HTML.
QString selectMarkup(const QList<FakeOption>& options)
{
    FakeElement select;
    select.tag = QStringLiteral("select");
    select.attributes = {{"name", "id"}, {"id", "id"}};
    select.options = options;
    return FakePage::markupOf(select);
}

// Decodes only these four references. &amp; is replaced last so that each reference is decoded
// once: "&amp;lt;" turns into "&lt;", not "<", because the &lt; pass runs before that text
// appears.
QString unescaped(QString text)
{
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// The plain way: every option by a pattern, then a lower-case comparison per option.
QList<DropDownOption> referenceMatching(const QString& markup, const QString& keyword)
{
    // The value is either quoted, with no quote inside, or bare up to a blank or '>'. The text
    // runs to the next '<'. Only upper-case OPTION tags in exactly this form are read, which is
    // the form selectMarkup produces.
    static const QRegularExpression option(
        QStringLiteral("<OPTION value=(\"[^\"]*\"|[^ >]*)( selected)?>([^<]*)</OPTION>"));
    QList<DropDownOption> found;
    // An empty keyword matches nothing. Without this guard every option would match, because any
    // string contains the empty string.
    if (keyword.isEmpty())
        return found;
    for (auto it = option.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(1);
        // Drops the surrounding quotes before decoding, so a quoted value such as "\"1 x\"" is
        // compared as 1 x.
        if (value.startsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        value = unescaped(value);
        const QString text = unescaped(match.captured(3));
        // Both sides are lower-cased, and only the decoded text and value are searched. Tag names,
        // attribute names and escaped references never produce a match.
        if (text.toLower().contains(keyword.toLower()) || value.toLower().contains(keyword.toLower()))
            found.append({value, text, match.capturedLength(2) > 0});
    }
    return found;
}

// Mixes words that occur in option names with markup fragments, an ampersand, a quoted word and a
// non-ASCII word. The writer then has to escape them and the matcher has to decode them before
// comparing.
const QStringList kWords = {"Money", "money", "Makers", "Cars",     "&",    "<b>",        "Select", "OPTION",
                            "value", "id",    "12",     "selected", "Food", "\"quoted\"", "Über",   "blog"};

// Starts with the "0" placeholder and adds count options. Each option gets 1 to 4 random words
// (the upper bound is exclusive) and a value from 1 to 4999. Values may repeat. About one value in
// ten gets a blank, which forces quoting.
QList<FakeOption> generatedOptions(QRandomGenerator& random, int count)
{
    QList<FakeOption> options{{"0", "Select a carnival"}};
    for (int i = 0; i < count; ++i) {
        QStringList words;
        const int wordCount = random.bounded(1, 5);
        for (int w = 0; w < wordCount; ++w)
            words.append(kWords[random.bounded(kWords.size())]);
        QString value = QString::number(random.bounded(1, 5000));
        if (random.bounded(10) == 0)
            value += QStringLiteral(" x"); // a blank makes the writer quote the value
        options.append({value, words.join(u' '), false});
    }
    // options always holds at least the placeholder, so the bound is at least 1 even when count is
    // 0. The chosen option, possibly the placeholder, is marked selected.
    options[random.bounded(options.size())].selected = true;
    return options;
}
} // namespace

class TestDropDownMarkup final : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryOption();
    void matching_data();
    void matching();
    void matchingAgreesWithReferenceOnGeneratedDropDowns();
    void values();
};

// The onchange attribute holds an OPTION tag inside a quoted string, and the expected list has no
// value 9, so tags inside quoted attributes are not read. The last option has no end tag and ends
// at </SELECT>.
void TestDropDownMarkup::readsEveryOption()
{
    const QString markup =
        QStringLiteral("<SELECT name=id onchange=\"fill('<OPTION value=9>x</OPTION>')\">"
                       "<OPTION value=0>Select</OPTION><OPTION value=12 selected>Cars</OPTION>"
                       "<OPTION value=\"a &amp; b\">Food &amp; Drink</OPTION>"
                       "<OPTION value=&quot;&#39;&amp;lt;>&lt;b&gt; &amp;amp; &copy;</OPTION>"
                       "<OPTION value=7>no end tag</SELECT>");
    // Values and texts are decoded alike, each reference once; unknown ones stay as written.
    const QList<DropDownOption> expected{{"0", "Select", false},
                                         {"12", "Cars", true},
                                         {"a & b", "Food & Drink", false},
                                         {"\"'&lt;", "<b> &amp; &copy;", false},
                                         {"7", "no end tag", false}};
    QCOMPARE(DropDownMarkup::options(markup), expected);
    // An empty drop-down and a start tag cut off inside a quoted attribute both give no options.
    QVERIFY(DropDownMarkup::options(QStringLiteral("<SELECT name=id></SELECT>")).isEmpty());
    QVERIFY(DropDownMarkup::options(QStringLiteral("<SELECT name=\"id")).isEmpty());
}

void TestDropDownMarkup::matching_data()
{
    QTest::addColumn<QList<FakeOption>>("options");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<DropDownOption>>("expected");

    const QList<FakeOption> carnivals{{"0", "Select a carnival"},
                                      {"12", "Money Makers"},
                                      {"123", "Cars and cars and more cars", true},
                                      {"40", "Food & Drink"},
                                      {"77", "Blog Carnival of Money"}};
    // Matches come back in markup order, and the keyword's letter case does not matter: "money"
    // finds "Money Makers" and "Blog Carnival of Money".
    QTest::newRow("keyword in names, any letter case")
        << carnivals << "money"
        << QList<DropDownOption>{{"12", "Money Makers"}, {"77", "Blog Carnival of Money"}};
    // "23" occurs only in the value "123", so a value match alone is enough.
    QTest::newRow("keyword in a value only")
        << carnivals << "23" << QList<DropDownOption>{{"123", "Cars and cars and more cars", true}};
    QTest::newRow("several times in one option, chosen ref bare")
        << carnivals << "car"
        << QList<DropDownOption>{{"0", "Select a carnival"},
                                 {"123", "Cars and cars and more cars", true},
                                 {"77", "Blog Carnival of Money"}};
    // The markup holds "Food &amp; Drink", but the keyword "&" is matched against the decoded
    // name. The next row checks the reverse: "amp" occurs only in the reference and matches
    // nothing.
    QTest::newRow("name decoded") << carnivals << "&" << QList<DropDownOption>{{"40", "Food & Drink"}};
    QTest::newRow("references are not text") << carnivals << "amp" << QList<DropDownOption>{};
    QTest::newRow("empty keyword") << carnivals << "" << QList<DropDownOption>{};
    // The start tag and the option tags are markup, not carnivals.
    for (const char* keyword : {"id", "select", "option", "value=", "</", "name"}) {
        QTest::addRow("keyword only in markup: %s", keyword)
            << QList<FakeOption>{{"5", "Travel"}, {"6", "Gardens"}} << keyword << QList<DropDownOption>{};
    }
    QTest::newRow("keyword in every option")
        << QList<FakeOption>{{"1", "Blog A"}, {"2", "blog B"}, {"3", "BLOG C"}} << "blog"
        << QList<DropDownOption>{{"1", "Blog A"}, {"2", "blog B"}, {"3", "BLOG C"}};
}

void TestDropDownMarkup::matching()
{
    QFETCH(QList<FakeOption>, options);
    QFETCH(QString, keyword);
    QFETCH(QList<DropDownOption>, expected);
    // Runs the matcher over markup written by FakePage, so escaping and quoting come from the same
    // writer as on a loaded page.
    QCOMPARE(DropDownMarkup::matching(selectMarkup(options), keyword), expected);
}

void TestDropDownMarkup::matchingAgreesWithReferenceOnGeneratedDropDowns()
{
    // A fixed seed makes every round, and any failure, repeat the same way. Each of the 40 rounds
    // has 0 to 299 generated options plus the placeholder.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 40; ++round) {
        const QString markup = selectMarkup(generatedOptions(random, random.bounded(0, 300)));
        QStringList keywords = kWords;
        // Random pieces of the markup itself, tags and attributes included.
        for (int i = 0; i < 20; ++i) {
            // The markup always contains the select start tag, so its size is never 0 and the
            // bound is valid. Near the end of the markup, mid() returns a slice shorter than asked
            // for.
            const int at = random.bounded(markup.size());
            // Slices of 1 to 7 characters are taken from anywhere in the markup, so keywords
            // include pieces of tags, attributes and escaped references that must match only where
            // the reference matcher matches.
            keywords.append(markup.mid(at, random.bounded(1, 8)).toLower());
        }
        for (const QString& keyword : keywords) {
            const QString lower = keyword.toLower();
            QCOMPARE(DropDownMarkup::matching(markup, lower), referenceMatching(markup, lower));
        }
    }
}

void TestDropDownMarkup::values()
{
    const QString markup =
        selectMarkup({{"0", "Select"}, {"123", "Cars 12"}, {"45", "Boats", true}, {"a&b", "Food"}});
    // values() returns every option's decoded value as a set, the "0" placeholder included; the
    // escaped "a&b" comes back as a&b.
    QCOMPARE(DropDownMarkup::values(markup), (QSet<QString>{"0", "123", "45", "a&b"}));
}

QTEST_GUILESS_MAIN(TestDropDownMarkup)
#include "TestDropDownMarkup.moc"
