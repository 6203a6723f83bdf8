// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/QuickFind.h"

#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"
#include "search/DropDownMarkup.h"
#include "site/BrowserView.h"
#include "site/SubmitPage.h"

#include <QCoreApplication>

namespace {
// "Select a carnival" and the like: choosing it adds no carnival.
bool isPlaceholder(const DropDownOption& option)
{
    // Options with an empty value or "0" are dropped, so they are neither added nor counted.
    return option.value.isEmpty() || option.value == u"0";
}

// Each result goes into the trailing blank row, and a new blank row follows it.
void appendResults(CarnivalList& results, const QList<DropDownOption>& found)
{
    // This keeps first pointing at a blank last row that the first result fills.
    if (!results.isBlankRow(results.rows() - 1))
        appendBlankRow(results);
    const int first = results.rows() - 1;
    // With 3 rows (blank at 2) and 2 results, rows grow to 5: results fill rows 2 and 3, and row 4
    // stays last.
    results.setRows(results.rows() + static_cast<int>(found.size()));
    for (int i = 0; i < found.size(); ++i) {
        results.setCell(ResultColumn::Name, first + i, found[i].text);
        results.setCell(ResultColumn::Ref, first + i, found[i].value);
    }
}
} // namespace

std::optional<int> quickFind(BrowserView& view, const QString& keyword, CarnivalList& results)
{
    const QList<Element> dropDowns = view.elementsNamed(QString::fromLatin1(SubmitPage::kCarnivalSelect));
    // Returns before touching results, so a page without the drop-down leaves the grid unchanged.
    if (dropDowns.isEmpty())
        return std::nullopt;
    QList<DropDownOption> found = DropDownMarkup::matching(view.outerHTML(dropDowns.first()), keyword);
    found.removeIf(isPlaceholder);
    appendResults(results, found);
    const int count = static_cast<int>(found.size());
    // rows - count - 1 is the first new row; with no results it is the trailing row itself.
    results.setCurrentRow(results.rows() - count - 1);
    return count;
}

QString foundResultsText(int count, const QString& keyword)
{
    return QCoreApplication::translate("QuickFinderWindow", "%1 Results found for \"%2\"")
        .arg(QString::number(count), keyword);
}
