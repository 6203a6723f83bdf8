// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramHarness.h"
#include "gui/CarnivalGridView.h"

#include <QPushButton>

namespace {
// Rows are tab-separated: carnival ref, carnival name, category ref and category name. Two
// carnivals have two categories each. The third has empty category fields, so the test adds it
// with category "0" and reads it back as "No Category".
CarnivalCatalog catalog()
{
    return CarnivalCatalog::fromTsv("36446\tAnime News & Views\t919583\tGuest Posts\n"
                                    "36446\tAnime News & Views\t501088\tPhotos\n"
                                    "71744\tAnime Showcase\t173342\t初心者\n"
                                    "71744\tAnime Showcase\t712165\tInterviews\n"
                                    "94459\t100% Pure Fitness Carnival\t\t\n");
}

// Chooses a carnival and a category in the page as a user would: the carnival's change script
// offers its categories.
void choose(BrowserView& view, const QString& carnival, const QString& category)
{
    // The page must already hold an element with id "id", because the lookup's result is
    // dereferenced as it is.
    const Element select = *view.getElementById("id");
    view.setAttribute(select, "value", carnival);
    // The change event fires before the category is set because the script fills the category
    // choices for the chosen carnival. A category set earlier would have no matching choice.
    view.fireEvent(select, "onchange");
    view.setAttribute(view.elementsNamed("category").first(), "value", category);
}

QString chosen(BrowserView& view, const QString& name)
{
    // Reads the first element with that name. A missing value attribute gives an empty string.
    return view.getAttribute(view.elementsNamed(name).first(), "value").value_or(QString());
}
} // namespace

class TestBuildingLists final : public QObject
{
    Q_OBJECT

private slots:
    // Both rows run the same steps. Row 0 uses the submit tab with the current list and
    // addItemButton; row 1 uses the new-list tab with the new list and addNewButton.
    void addFromTheFormOfEachTabThenSelectARowToSetTheForm_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Submit to Blog Carnivals") << 0;
        QTest::newRow("Create a New List") << 1;
    }

    void addFromTheFormOfEachTabThenSelectARowToSetTheForm()
    {
        QFETCH(int, tab);
        ProgramHarness program(catalog());
        QVERIFY(program.start());
        QVERIFY(program.loadSecondView());
        program.window().pageControl()->setCurrentIndex(tab);
        // The cast gives both branches of the conditional the same type, BrowserView&.
        BrowserView& view =
            tab == 0 ? static_cast<BrowserView&>(program.windows->view1()) : program.windows->view2();
        CarnivalList& list = tab == 0 ? program.form().currentList : program.form().newList;
        auto* add = program.window().findChild<QPushButton*>(tab == 0 ? "addItemButton" : "addNewButton");

        choose(view, "71744", "173342");
        add->click();
        choose(view, "94459", "0");
        add->click();
        choose(view, "36446", "501088");
        add->click();
        // No message box may appear during the three adds. On failure, the shown texts are joined
        // into the failure message.
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" / ")));
        QCOMPARE(list.rows(), 3);
        QCOMPARE(list.entry(0).carnival, QString("Anime Showcase"));
        QCOMPARE(list.entry(0).category, QString("初心者"));
        QCOMPARE(list.entry(0).categoryRef, QString("173342"));
        QCOMPARE(list.entry(1).category, QString("No Category"));
        QCOMPARE(list.entry(1).categoryRef, QString("0"));
        QCOMPARE(list.entry(2).carnival, QString("Anime News & Views"));
        QCOMPARE(list.entry(2).carnivalRef, QString("36446"));

        // Adding carnival 36446 a second time is refused with exactly one message, and the list
        // keeps its three rows.
        choose(view, "36446", "501088");
        add->click();
        QCOMPARE(program.boxes.texts, QStringList{"This carnival is already in the list"});
        QCOMPARE(list.rows(), 3);

        CarnivalGridView* grid = tab == 0 ? program.window().grid1() : program.window().grid2();
        grid->setFocus();
        // Starting on row 1 lets Up move to row 0. Selecting that row must write its carnival and
        // category refs back into the page's form.
        list.setCurrentRow(1);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(chosen(view, "id"), QString("71744"));
        QCOMPARE(chosen(view, "category"), QString("173342"));
    }
};

QTEST_MAIN(TestBuildingLists)
#include "TestBuildingLists.moc"
