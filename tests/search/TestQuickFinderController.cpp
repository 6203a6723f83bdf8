// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/QuickFinderController.h"

#include "SearchFixture.h"
#include "search/QuickFind.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// "blog" occurs in five names, with "Food & Blogs" as the only name that needs decoding, and
// "money" occurs only in "Money Makers".
const QList<FakeOption> kCarnivals{{"0", "Select a carnival"}, {"11", "Blog A"}, {"12", "Money Makers"},
                                   {"13", "Blog B"},           {"14", "Blog C"}, {"15", "Blog D"},
                                   {"16", "Food & Blogs"}};

// Loads kCarnivals into the fixture's form on construction, so each test starts with those options
// on the page and one blank results row.
struct Finder : SearchFixture
{

    Finder() { loadForm(kCarnivals); }

    // Edits the keyword and then searches, as typing and pressing Find would. The keyword passes
    // through keywordEdited and is lower-cased before find reads it.
    void find(const QString& typed)
    {
        quick.keywordEdited(typed);
        quick.find();
    }
    // Returns the Name cell of every results row, so the list always ends with the trailing blank
    // row's empty name.
    QStringList names() const
    {
        QStringList all;
        for (int row = 0; row < quick.results.rows(); ++row)
            all.append(quick.results.cell(ResultColumn::Name, row));
        return all;
    }
    QString found() const { return quick.foundResults(); }
    QString resultCount() const { return QString::number(quick.resultCount()); }
    // The spy is created with the fixture, so it counts only focus requests made after
    // construction.
    QSignalSpy resultsFocus{&quick.results, &CarnivalList::focusRequested};
    // Sets the current row before the span. The add tests expect add to work from the current row,
    // not from the top of the span.
    void select(int current, int other)
    {
        quick.results.setCurrentRow(current);
        quick.setSelectionSpan(current, other);
    }
};

// Builds the entry add() writes for a result: category "No Category" and category ref "0".
CarnivalEntry added(const QString& name, const QString& ref)
{
    return {name, QStringLiteral("No Category"), ref, QStringLiteral("0")};
}
} // namespace

class TestQuickFinderController final : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void keywordIsLowerCased();
    void findAddsUpOverSearches();
    void findWithoutResults_data();
    void findWithoutResults();
    void placeholdersAreNeverResultsAndNamesAreDecoded();
    void findWithoutCarnivalDropDownChangesNothing();
    void findOnUnreadablePageIsReported();
    void addSelection_data();
    void addSelection();
    void addGoesToActiveTabsList();
    void addMarksDuplicatesAndNests();
    void addOnBlankRowDoesNothing();
    void deleteRowOnOnlyResult();
    void trailingBlankRowIsNeverDeleted();
    void fullStopDeletesCurrentRow();
    void closeKeepsOnlyTheKeyword();
};

void TestQuickFinderController::initialState()
{
    Finder f;
    QCOMPARE(f.quick.results.rows(), 1);
    // A fresh results list holds just one blank row, spans every result column, and shows no count
    // or found text.
    QCOMPARE(f.quick.results.columns(), ResultColumn::Count);
    QCOMPARE(f.quick.addTarget(), Tab::CurrentList);
    QCOMPARE(f.quick.resultCount(), 0);
    QCOMPARE(f.quick.foundResults(), QString());

    QSignalSpy targets(&f.quick, &QuickFinderController::addTargetChanged);
    f.quick.setAddTarget(Tab::NewList);
    QCOMPARE(f.quick.addTarget(), Tab::NewList);
    f.quick.setAddTarget(Tab::CurrentList);
    QCOMPARE(f.quick.addTarget(), Tab::CurrentList);
    // Each of the two target changes emits addTargetChanged once.
    QCOMPARE(targets.size(), 2);

    QSignalSpy keywordFocus(&f.quick, &QuickFinderController::keywordFocusRequested);
    f.quick.activated();
    QCOMPARE(keywordFocus.size(), 1);
}

void TestQuickFinderController::keywordIsLowerCased()
{
    Finder f;
    QSignalSpy keywords(&f.quick, &QuickFinderController::keywordChanged);
    f.quick.keywordEdited(QStringLiteral("MoNEY"));
    QCOMPARE(f.quick.keyword(), QStringLiteral("money"));
    // keywordChanged carries the lower-cased keyword, not the text as typed.
    QCOMPARE(keywords, QList<QList<QVariant>>{{QStringLiteral("money")}});

    f.quick.keywordKeyTyped('a'); // only Enter searches
    QCOMPARE(f.quick.results.rows(), 1);
    // Pressing Enter (character 13) searches with the stored keyword "money", giving one result
    // above the blank row.
    f.quick.keywordKeyTyped(13);
    QCOMPARE(f.names(), (QStringList{"Money Makers", ""}));
    QCOMPARE(f.quick.results.cell(ResultColumn::Ref, 0), QStringLiteral("12"));
}

void TestQuickFinderController::findAddsUpOverSearches()
{
    Finder f;
    f.find(QStringLiteral("money"));
    f.find(QStringLiteral("Blog"));

    // The second search appends after the first search's results instead of replacing them.
    QCOMPARE(f.names(),
             (QStringList{"Money Makers", "Blog A", "Blog B", "Blog C", "Blog D", "Food & Blogs", ""}));
    // The found text counts only the latest search, with its keyword lower-cased, while
    // resultCount counts all six rows above the blank one.
    QCOMPARE(f.found(), QStringLiteral("5 Results found for \"blog\""));
    QCOMPARE(f.resultCount(), QStringLiteral("6"));
    // The current row and the selection move to the first row the latest search added.
    QCOMPARE(f.quick.results.currentRow(), 1);
    QCOMPARE(f.quick.selectionTop(), 1);
    QCOMPARE(f.quick.selectionBottom(), 1);
}

void TestQuickFinderController::findWithoutResults_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("found");

    // An empty keyword finds nothing and still reports 0 results. "name" and "id" occur only in
    // the select start tag's attributes.
    QTest::newRow("empty") << ""
                           << "0 Results found for \"\"";
    QTest::newRow("only in the start tag") << "name"
                                           << "0 Results found for \"name\"";
    QTest::newRow("only in the drop-down's name") << "id"
                                                  << "0 Results found for \"id\"";
}

void TestQuickFinderController::findWithoutResults()
{
    QFETCH(QString, keyword);
    QFETCH(QString, found);
    Finder f;
    f.find(keyword);
    QCOMPARE(f.names(), QStringList{""});
    QCOMPARE(f.found(), found);
    QCOMPARE(f.resultCount(), QStringLiteral("0"));
    // With no results, the current row is the blank row 0.
    QCOMPARE(f.quick.results.currentRow(), 0);
}

// "Select a carnival" (value "0") and an option without a value add no carnival to a list.
void TestQuickFinderController::placeholdersAreNeverResultsAndNamesAreDecoded()
{
    Finder f;
    // Reloads the page with a placeholder and an option whose value is empty.
    f.loadForm(
        {{"0", "Select a carnival"}, {"", "Carnival without a value"}, {"21", "Travel & Money carnival"}});
    // All three names contain "carnival". Only value 21 becomes a result, and its name appears
    // decoded.
    f.find(QStringLiteral("carnival"));
    QCOMPARE(f.names(), (QStringList{"Travel & Money carnival", ""}));
    QCOMPARE(f.found(), QStringLiteral("1 Results found for \"carnival\""));
    QCOMPARE(f.resultCount(), QStringLiteral("1"));
    // "select" matches only the placeholder, so this search adds nothing and leaves the earlier
    // result in row 0.
    f.find(QStringLiteral("select"));
    QCOMPARE(f.found(), QStringLiteral("0 Results found for \"select\""));
    f.select(0, 0);
    f.quick.add();
    QCOMPARE(SearchFixture::entries(f.currentList),
             (QList<CarnivalEntry>{added("Travel & Money carnival", "21"), {}}));
    QCOMPARE(f.currentList.carnivalCount(), 1);
}

void TestQuickFinderController::findWithoutCarnivalDropDownChangesNothing()
{
    Finder f;
    f.find(QStringLiteral("money"));
    // Replaces the page with one whose only drop-down is named "category". The second search then
    // finds no carnival drop-down.
    f.view1.loadEmptyDocument(SearchFixture::kForm);
    f.view1.addSelect(QStringLiteral("category"), {{"1", "Money"}});
    f.find(QStringLiteral("money"));
    // The earlier results and found text stay as they were, and no message is shown.
    QCOMPARE(f.names(), (QStringList{"Money Makers", ""}));
    QCOMPARE(f.found(), QStringLiteral("1 Results found for \"money\""));
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestQuickFinderController::findOnUnreadablePageIsReported()
{
    Finder f;
    // Makes reading the page markup fail. The search then shows one message, adds no rows and sets
    // no found text.
    f.view1.failOperation(QStringLiteral("outerHTML"));
    f.find(QStringLiteral("money"));
    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.names(), QStringList{""});
    QCOMPARE(f.found(), QString());
}

// Results: Blog A (row 0) .. Blog D (row 3), Food & Blogs (row 4), blank row 5.
void TestQuickFinderController::addSelection_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("other");
    QTest::addColumn<bool>("listEndsBlank");
    QTest::addColumn<QList<CarnivalEntry>>("addedRows");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("currentAfter");

    // Each row gives the current row, the other end of the span, whether the list ends blank, the
    // entries expected to be added, the names left in the results, and the current row afterwards.
    QTest::newRow("downward, list ends blank")
        << 1 << 2 << true << QList<CarnivalEntry>{added("Blog B", "13"), added("Blog C", "14")}
        << QStringList{"Blog A", "Blog D", "Food & Blogs", ""} << 1;
    QTest::newRow("downward, list ends with an entry")
        << 1 << 2 << false << QList<CarnivalEntry>{added("Blog B", "13"), added("Blog C", "14")}
        << QStringList{"Blog A", "Blog D", "Food & Blogs", ""} << 1;
    // Started at the bottom: the add works from the current row down, n rows in all.
    QTest::newRow("upward") << 2 << 1 << true
                            << QList<CarnivalEntry>{added("Blog C", "14"), added("Blog D", "15")}
                            << QStringList{"Blog A", "Blog B", "Food & Blogs", ""} << 2;
    // The span covers rows 3 to 5, but row 5 is the blank row, so only two entries are added.
    QTest::newRow("reaching the blank row")
        << 3 << 5 << true << QList<CarnivalEntry>{added("Blog D", "15"), added("Food & Blogs", "16")}
        << QStringList{"Blog A", "Blog B", "Blog C", ""} << 3;
}

void TestQuickFinderController::addSelection()
{
    QFETCH(int, current);
    QFETCH(int, other);
    QFETCH(bool, listEndsBlank);
    QFETCH(QList<CarnivalEntry>, addedRows);
    QFETCH(QStringList, left);
    QFETCH(int, currentAfter);
    Finder f;
    const CarnivalEntry existing{"Travel", "Asia", "30", "2"};
    // One existing entry, with or without a trailing blank row. Either way the added entries go
    // after it, and the list ends with exactly one blank row.
    SearchFixture::fill(f.currentList, {existing}, listEndsBlank);
    f.find(QStringLiteral("blog"));
    f.select(current, other);

    f.quick.add();

    QCOMPARE(SearchFixture::entries(f.currentList),
             QList<CarnivalEntry>{existing} + addedRows + QList<CarnivalEntry>{{}});
    // carnivalCount is the existing entry plus each added one, with the blank row not counted.
    QCOMPARE(f.currentList.carnivalCount(), addedRows.size() + 1);
    QCOMPARE(f.names(), left);
    // The result count is the rows left minus the trailing blank row.
    QCOMPARE(f.resultCount(), QString::number(left.size() - 1));
    // The current row stays at the position of the first removed row, which now holds the next
    // result.
    QCOMPARE(f.quick.results.currentRow(), currentAfter);
    // After adding, the results list asks for focus once.
    QCOMPARE(f.resultsFocus.size(), 1);
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestQuickFinderController::addGoesToActiveTabsList()
{
    Finder f;
    f.quick.setAddTarget(Tab::NewList);
    f.find(QStringLiteral("money"));
    f.select(0, 0);
    f.quick.add();
    // With the target set to NewList the entry goes to the new list, and the current list stays
    // empty.
    QCOMPARE(SearchFixture::entries(f.newList), (QList<CarnivalEntry>{added("Money Makers", "12"), {}}));
    QCOMPARE(f.newList.carnivalCount(), 1);
    QVERIFY(f.currentList.isEmptyList());
}

void TestQuickFinderController::addMarksDuplicatesAndNests()
{
    Finder f;
    // Category ref 12 equals Money Makers' carnival ref. Money Makers must still be added, because
    // only carnival refs count as duplicates.
    const CarnivalEntry categoryTwelve{"Travel", "Twelve", "30", "12"}; // the category ref is no carnival
    SearchFixture::fill(f.currentList, {categoryTwelve, added("Blog B", "13")});
    f.find(QStringLiteral("money"));
    f.find(QStringLiteral("blog b"));
    f.select(0, 1);
    f.quick.add(); // Money Makers goes, then Blog B moves up and is marked

    // Blog B's ref 13 is already in the list, so it is not added again. Its name gets the marker
    // prefix, and it moves up to row 0 after Money Makers' row is removed.
    QCOMPARE(f.names(), (QStringList{"THIS CARNIVAL ALREADY IN LIST (Blog B)", ""}));
    QCOMPARE(f.quick.results.currentRow(), 1);
    // Rows 0 and 1 hold the entries that were filled in, so the added Money Makers lands at row 2.
    QCOMPARE(f.currentList.entry(2), added("Money Makers", "12"));

    f.select(0, 0);
    // Adding a marked row again wraps its name in a second marker. Nothing is added, and the list
    // keeps its three entries plus the blank row.
    f.quick.add();
    QCOMPARE(f.names(),
             (QStringList{"THIS CARNIVAL ALREADY IN LIST (THIS CARNIVAL ALREADY IN LIST (Blog B))", ""}));
    QCOMPARE(f.currentList.rows(), 4);
}

void TestQuickFinderController::addOnBlankRowDoesNothing()
{
    Finder f;
    // With only the blank row present, add does nothing.
    f.quick.add();
    f.find(QStringLiteral("blog"));
    // Current row 5 is the blank row. Even with a span back to row 0, nothing is added and all six
    // result rows remain.
    f.select(5, 0);
    f.quick.add();
    QVERIFY(f.currentList.isEmptyList());
    QCOMPARE(f.quick.results.rows(), 6);
}

void TestQuickFinderController::deleteRowOnOnlyResult()
{
    Finder f;
    f.find(QStringLiteral("money"));
    f.quick.deleteCurrentResult();
    // Deleting the only result leaves just the blank row and clears the found text.
    QCOMPARE(f.names(), QStringList{""});
    QCOMPARE(f.resultCount(), QStringLiteral("0"));
    QCOMPARE(f.found(), QString());
}

// The next search writes into the trailing blank row: removing it would let a result overwrite
// the last one.
void TestQuickFinderController::trailingBlankRowIsNeverDeleted()
{
    Finder f;
    f.find(QStringLiteral("money"));
    // Selects the blank row. Neither deleting it nor typing '.' removes it, and the found text is
    // kept.
    f.select(1, 1);
    f.quick.deleteCurrentResult();
    f.quick.resultsKeyTyped('.');
    QCOMPARE(f.names(), (QStringList{"Money Makers", ""}));
    QCOMPARE(f.found(), QStringLiteral("1 Results found for \"money\""));
    f.find(QStringLiteral("food"));
    // The next search writes "Food & Blogs" into the kept blank row and adds a new blank row after
    // it.
    QCOMPARE(f.names(), (QStringList{"Money Makers", "Food & Blogs", ""}));
}

void TestQuickFinderController::fullStopDeletesCurrentRow()
{
    Finder f;
    f.find(QStringLiteral("blog"));
    f.select(2, 2);
    // A comma leaves the rows as they are. A full stop deletes the current row, here Blog C at row
    // 2.
    f.quick.resultsKeyTyped(',');
    QCOMPARE(f.quick.results.rows(), 6);
    f.quick.resultsKeyTyped('.');
    QCOMPARE(f.names(), (QStringList{"Blog A", "Blog B", "Blog D", "Food & Blogs", ""}));
    QCOMPARE(f.resultCount(), QStringLiteral("4"));
    // Focus goes back to the results list once, after the deletion.
    QCOMPARE(f.resultsFocus.size(), 1);
}

void TestQuickFinderController::closeKeepsOnlyTheKeyword()
{
    Finder f;
    QSignalSpy hidden(&f.quick, &QuickFinderController::hideRequested);
    f.find(QStringLiteral("Blog"));
    // Closing emits hideRequested once, clears the results and found text, and keeps the
    // lower-cased keyword for the next opening.
    f.quick.closeFinder();
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(f.names(), QStringList{""});
    QCOMPARE(f.found(), QString());
    QCOMPARE(f.resultCount(), QStringLiteral("0"));
    QCOMPARE(f.quick.keyword(), QStringLiteral("blog"));
}

QTEST_GUILESS_MAIN(TestQuickFinderController)
#include "TestQuickFinderController.moc"
