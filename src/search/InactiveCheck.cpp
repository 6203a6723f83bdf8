// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/InactiveCheck.h"

#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"
#include "platform/Desktop.h"
#include "platform/Translated.h"
#include "search/DropDownMarkup.h"
#include "site/BrowserView.h"
#include "site/PageAccess.h"
#include "site/SubmitPage.h"

void InactiveCheck::checkInactives()
{
    // The connection is checked first, so when offline only the message is shown and neither list
    // nor page is read.
    if (!m_page.isOnline()) {
        m_desktop.showMessage(tr("There is no response from the website, check your internet connection"));
        return;
    }
    // A list of fewer than two rows is reported as empty.
    if (m_list.rows() < 2) {
        m_desktop.showMessage(tr("Nothing in List"));
        return;
    }
    checkCarnivals();
}

// Preparation: the view must hold a document, and that document must be the form itself.
bool InactiveCheck::onSubmitPage()
{
    bool loaded = false;
    // hasDocument or onDefaultPage may throw PageError; that counts as not loaded, and the page
    // error message is shown once below.
    try {
        loaded = m_view.hasDocument();
        // A loaded page that is not the form gets its own message and returns at once, so the page
        // error message is not shown as well.
        if (loaded && !m_page.onDefaultPage(m_view)) {
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kNotDefaultPageMessage));
            return false;
        }
    } catch (const PageError&) {
        loaded = false;
    }
    if (!loaded)
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
    return loaded;
}

void InactiveCheck::checkCarnivals()
{
    BrowserView& view = m_view;
    if (!onSubmitPage())
        return;
    try {
        const QList<Element> dropDowns = view.elementsNamed(QString::fromLatin1(SubmitPage::kCarnivalSelect));
        // Without the carnival drop-down there is nothing to compare with: every entry would
        // look expired.
        if (dropDowns.isEmpty()) {
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
            return;
        }
        // Only the first element with the carnival drop-down's name is read; its option values
        // form the offered set.
        const Findings findings = findInactive(DropDownMarkup::values(view.outerHTML(dropDowns.first())));
        if (findings.reportLines.isEmpty()) {
            m_desktop.showMessage(tr("All carnivals are current"));
            return;
        }
        // Declining leaves the list as it is.
        if (!m_desktop.askYesNo(tr("VorlixPro v3 - Inactive Carnivals"), questionText(findings.reportLines),
                                Desktop::Icon::Question))
            return;
        removeRows(findings.refs);
    } catch (const PageError&) {
        m_desktop.showMessage(tr("The website appears to be offline, or has not finished loading\n\n"
                                 "Check your internet connection"));
    }
}

// Each row becomes current in turn; rows without a ref (the trailing blank row) are skipped.
InactiveCheck::Findings InactiveCheck::findInactive(const QSet<QString>& offered)
{
    Findings findings;
    CarnivalList& grid = m_list;
    for (int row = 0; row < grid.rows(); ++row) {
        // Setting the current row for each row leaves the last row current once the loop ends.
        grid.setCurrentRow(row);
        const QString ref = grid.cell(Column::CarnivalRef, row);
        if (ref.isEmpty() || offered.contains(ref))
            continue;
        findings.reportLines.append(QStringLiteral("* ") + grid.cell(Column::Carnival, row));
        findings.refs.append(ref);
    }
    return findings;
}

QString InactiveCheck::questionText(const QStringList& reportLines)
{
    QString lines;
    for (const QString& line : reportLines)
        lines += line + QStringLiteral("\r\n");
    // With two report lines this reads "Found 2 carnivals…", each line ending in "\r\n".
    return tr("Found %1 carnivals that are no longer valid: \n\n"
              "%2\n"
              "Would you like to remove them from your list?")
        .arg(QString::number(reportLines.size()), lines);
}

// Each lookup finds the first remaining row of that carnival, so repeated entries all go.
void InactiveCheck::removeRows(const QStringList& refs)
{
    CarnivalList& grid = m_list;
    for (const QString& ref : refs) {
        // A ref listed twice in findings is looked up twice, removing both rows; a ref no longer
        // found removes nothing.
        if (selectRowByRef(grid, ref))
            deleteGridRow(grid, grid.currentRow());
    }
}
