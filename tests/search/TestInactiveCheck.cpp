// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/InactiveCheck.h"

#include "SearchFixture.h"
#include "site/SubmitPage.h"

#include <QTest>

namespace {
// The offered drop-down. No option has value 12, yet "12" occurs inside the value "123" and inside
// the name "Top 12 Boats".
const QList<FakeOption> kOffered{
    {"0", "Select a carnival"}, {"123", "Carnival of Cars"}, {"20", "Top 12 Boats"}, {"45", "Money Makers"}};
// The fields are written as name, category, carnival ref and category ref. Cars (123) and Money
// (45) are offered; Expired (12) and Gone (99) are not.
const CarnivalEntry kCars{"Carnival of Cars", "No Category", "123", "0"};
const CarnivalEntry kMoney{"Money Makers", "Tips", "45", "7"};
const CarnivalEntry kExpired{"Old Twelve", "No Category", "12", "0"};
const CarnivalEntry kGone{"Gone Fishing", "Lakes", "99", "12"};
const QString kTitle = QStringLiteral("VorlixPro v3 - Inactive Carnivals");
const QString kNotLoaded = QStringLiteral(
    "The website appears to be offline, or has not finished loading\n\nCheck your internet connection");
} // namespace

class TestInactiveCheck final : public QObject
{
    Q_OBJECT

private slots:
    void guards_data();
    void guards();
    void allCurrentAsksNothing();
    void questionListsEveryInactiveEntry();
    void yesRemovesByCarnivalRefOnly();
    void noChangesNothing();
    void pageFailures_data();
    void pageFailures();
};

void TestInactiveCheck::guards_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QList<CarnivalEntry>>("list");
    QTest::addColumn<QString>("message");

    // Offline: the no-response message is shown and nothing is asked.
    QTest::newRow("offline") << false << QList<CarnivalEntry>{kExpired, kCars}
                             << "There is no response from the website, check your internet connection";
    // A list of one row that holds an entry and has no trailing blank row still gives "Nothing in
    // List".
    QTest::newRow("one row holding an entry") << true << QList<CarnivalEntry>{kExpired} << "Nothing in List";
}

void TestInactiveCheck::guards()
{
    QFETCH(bool, online);
    QFETCH(QList<CarnivalEntry>, list);
    QFETCH(QString, message);
    SearchFixture f;
    f.loadForm(kOffered);
    f.network.online = online;
    // Passing false leaves out the trailing blank row that fill otherwise adds.
    SearchFixture::fill(f.currentList, list, false);

    f.checkInactives();

    QCOMPARE(f.desktop.messages, QStringList{message});
    QVERIFY(f.desktop.questions.isEmpty());
    // In both guard cases the list comes back entry for entry as it was filled.
    QCOMPARE(SearchFixture::entries(f.currentList), list);
}

void TestInactiveCheck::allCurrentAsksNothing()
{
    SearchFixture f;
    f.loadForm(kOffered);
    SearchFixture::fill(f.currentList, {kCars, kMoney}); // the trailing blank row has no ref

    f.checkInactives();

    QCOMPARE(f.desktop.messages, QStringList{"All carnivals are current"});
    QVERIFY(f.desktop.questions.isEmpty());
    // Both refs are offered, so nothing is removed. The three rows are the two entries plus the
    // trailing blank, and the current row ends on that blank row.
    QCOMPARE(f.currentList.rows(), 3);
    QCOMPARE(f.currentList.currentRow(), 2);
}

// Ref 12 occurs inside the value 123 and inside a name ("Top 12 Boats"): no option has the value
// 12, so the carnival is expired. A single inactive entry keeps the plural wording; an empty name
// gives a bare "* ".
void TestInactiveCheck::questionListsEveryInactiveEntry()
{
    SearchFixture f;
    f.loadForm(kOffered);
    const CarnivalEntry nameless{"", "x", "77", "0"};
    SearchFixture::fill(f.currentList, {kExpired});
    SearchFixture::fill(f.newList, {kGone}); // the new list is never looked at

    f.checkInactives();
    QCOMPARE(f.desktop.questions.size(), 1);
    QCOMPARE(f.desktop.questions[0].title, kTitle);
    QCOMPARE(f.desktop.questions[0].icon, Desktop::Icon::Question);
    // The question lists each inactive name as "* name\r\n" between a header holding the count and
    // the closing question.
    QCOMPARE(f.desktop.questions[0].text,
             QStringLiteral("Found 1 carnivals that are no longer valid: \n\n"
                            "* Old Twelve\r\n\nWould you like to remove them from "
                            "your list?"));

    // The second run lists inactive entries in list order, with duplicates listed twice. The
    // nameless ref 77 is not offered either, so it adds the bare "* ", and Cars is left out: 4 in
    // all.
    SearchFixture::fill(f.currentList, {kCars, kGone, nameless, kExpired, kGone});
    f.checkInactives();
    QCOMPARE(f.desktop.questions.size(), 2);
    QCOMPARE(
        f.desktop.questions[1].text,
        QStringLiteral("Found 4 carnivals that are no longer valid: \n\n* Gone Fishing\r\n* \r\n"
                       "* Old Twelve\r\n* Gone Fishing\r\n\nWould you like to remove them from your list?"));
    // Asking a question shows no separate message box.
    QVERIFY(f.desktop.messages.isEmpty());
}

// Both entries of one expired carnival go; a row whose category ref equals an expired carnival's
// ref stays; the others keep their order.
void TestInactiveCheck::yesRemovesByCarnivalRefOnly()
{
    SearchFixture f;
    f.loadForm(kOffered);
    const CarnivalEntry categoryTwelve{"Carnival of Cars", "Twelve", "123", "12"};
    SearchFixture::fill(f.currentList, {categoryTwelve, kGone, kMoney, kGone, kExpired});
    // Queues a Yes for the next question asked.
    f.desktop.answers.enqueue(true);

    f.checkInactives();

    QCOMPARE(f.desktop.questions.size(), 1);
    QVERIFY(f.desktop.questions[0].text.startsWith("Found 3 carnivals"));
    // The two Gone rows and Expired are removed. categoryTwelve stays because its category ref 12
    // is not checked against the drop-down. The trailing blank row is kept.
    QCOMPARE(SearchFixture::entries(f.currentList),
             (QList<CarnivalEntry>{categoryTwelve, kMoney, CarnivalEntry{}}));
    // carnivalCount counts only entries, so the trailing blank row is left out: 2.
    QCOMPARE(f.currentList.carnivalCount(), 2);
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestInactiveCheck::noChangesNothing()
{
    SearchFixture f;
    f.loadForm(kOffered);
    const QList<CarnivalEntry> list{kGone, kCars, kExpired};
    // No Yes is queued, so the test expects the list to stay as filled.
    SearchFixture::fill(f.currentList, list, false);

    f.checkInactives();
    f.checkInactives(); // the second run starts with empty working lists

    QCOMPARE(f.desktop.questions.size(), 2);
    QCOMPARE(f.desktop.questions[1].text, f.desktop.questions[0].text);
    // Gone and Expired are inactive, so the count is 2 on both runs, and the second question
    // repeats the first.
    QVERIFY(f.desktop.questions[1].text.startsWith("Found 2 carnivals"));
    QCOMPARE(SearchFixture::entries(f.currentList), list);
    QCOMPARE(f.currentList.carnivalCount(), 3);
}

void TestInactiveCheck::pageFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("rowKept");

    // Each row names a failure kind, the one message expected, and whether the current row must
    // survive. The current row is not checked when the markup cannot be read.
    QTest::newRow("no document") << "unload" << SubmitPage::kPageErrorMessage << true;
    QTest::newRow("another address") << "address" << SubmitPage::kNotDefaultPageMessage << true;
    QTest::newRow("no carnival drop-down") << "no id" << SubmitPage::kPageErrorMessage << true;
    QTest::newRow("markup unreadable") << "outerHTML" << kNotLoaded << false;
}

void TestInactiveCheck::pageFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, rowKept);
    SearchFixture f;
    f.loadForm(kOffered);
    // unload drops the document. address moves the view to the form's address with a query added.
    // no id renames the drop-down so nothing is named "id". Any other kind makes that named page
    // operation fail.
    if (failure == "unload")
        f.view1.unloadDocument();
    else if (failure == "address")
        f.view1.setLocation(SearchFixture::kForm + "?page=2");
    else if (failure == "no id")
        f.view1.element(f.view1.elementsNamed("id").first()).setAttribute("name", "carnival");
    else
        f.view1.failOperation(failure);
    const QList<CarnivalEntry> list{kGone, kCars, kExpired};
    SearchFixture::fill(f.currentList, list);
    // The current row is moved off the trailing blank, so the rowKept cases can check that a
    // failure leaves it alone.
    f.currentList.setCurrentRow(1);

    f.checkInactives();

    QCOMPARE(f.desktop.messages, QStringList{message});
    QVERIFY(f.desktop.questions.isEmpty());
    // Every failure leaves all three entries and the trailing blank row in place.
    QCOMPARE(SearchFixture::entries(f.currentList), list + QList<CarnivalEntry>{{}});
    QCOMPARE(f.currentList.carnivalCount(), 3);
    if (rowKept)
        QCOMPARE(f.currentList.currentRow(), 1);
}

QTEST_GUILESS_MAIN(TestInactiveCheck)
#include "TestInactiveCheck.moc"
