// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/CarnivalOptions.h"

#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"
#include "platform/Desktop.h"
#include "platform/Translated.h"
#include "site/BrowserView.h"
#include "site/CarnivalChoice.h"
#include "site/FormTab.h"
#include "site/PageAccess.h"
#include "site/SubmitPage.h"

namespace {
const QString kCarnivalSelect = QString::fromLatin1(SubmitPage::kCarnivalSelect);
const QString kCategorySelect = QString::fromLatin1(SubmitPage::kCategorySelect);
const QString kValue = QStringLiteral("value");
const QString kNoCategory = QStringLiteral("No Category");
const QString kNoCategoryRef = QStringLiteral("0");

// A drop-down with no value attribute counts as a page error, not as an empty choice.
QString valueOf(BrowserView& view, Element element)
{
    const std::optional<QString> value = view.getAttribute(element, kValue);
    if (!value)
        throw PageError(QStringLiteral("The drop-down has no value"));
    return *value;
}

// For example, "3" gives 3.0, while "abc" or an empty value throws PageError.
double numberOf(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw PageError(QStringLiteral("Not a number: ") + value);
    return number;
}

// A value read as a truth value: a number other than 0 is true, and so is the word "true".
bool truthOf(const QString& value)
{
    // Case is ignored, so "TRUE" is true. Then "2.5" is true, "0" is false, and any other word
    // throws through numberOf.
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return numberOf(value) != 0;
}
} // namespace

// The flag is held by reference. addCarnival sets it and addChosen clears it, so the caller's own
// variable sees both changes.
CarnivalOptions::CarnivalOptions(PageAccess& page, Desktop& desktop, bool& duplicateFound)
    : m_page(page), m_desktop(desktop), m_duplicateFound(duplicateFound)
{}

void CarnivalOptions::reportingPageErrors(const std::function<void()>& steps)
{
    // Any std::exception from the steps becomes the one page-error message, and nothing is
    // rethrown.
    try {
        steps();
    } catch (const std::exception&) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
    }
}

void CarnivalOptions::addChosenCarnival(const FormTab& tab)
{
    // The tab decides whether a throw inside prepareAdd is also reported as a page error, or
    // passes out to the caller.
    if (tab.addErrorCoversChecks) {
        reportingPageErrors([&] {
            if (prepareAdd(tab))
                addChosen(tab);
        });
    } else if (prepareAdd(tab)) {
        reportingPageErrors([&] { addChosen(tab); });
    }
}

// The checks come before any change: a refused Add leaves the list as it was, unchanged.
bool CarnivalOptions::prepareAdd(const FormTab& tab)
{
    // The selection goes to row 0 even when a check below refuses the Add.
    tab.grid.setCurrentRow(0);
    if (!m_page.isOnline()) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kOfflineMessage));
        return false;
    }
    if (!m_page.onDefaultPage(tab.view)) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kNotDefaultPageMessage));
        return false;
    }
    return true;
}

void CarnivalOptions::addChosen(const FormTab& tab)
{
    // The carnival drop-down is found by id here, while the write and read steps find drop-downs
    // by name.
    const std::optional<Element> carnival = tab.view.getElementById(kCarnivalSelect);
    if (!carnival)
        throw PageError(QStringLiteral("The form has no carnival drop-down"));
    const QString carnivalRef = valueOf(tab.view, *carnival);
    // A ref of "0" is the form's "nothing chosen" entry.
    if (carnivalRef == QLatin1String("0")) {
        m_desktop.showMessage(translated("CarnivalOptions", kNothingChosen));
        return;
    }
    // The duplicate check comes before categoryRefusal, which writes into the form and fires its
    // handler.
    if (containsCarnival(tab.grid, carnivalRef)) {
        m_desktop.showMessage(translated("CarnivalOptions", kAlreadyListed));
        return;
    }
    const QString refusal = categoryRefusal(tab.view, *carnival, carnivalRef);
    if (!refusal.isEmpty()) {
        m_desktop.showMessage(refusal);
        return;
    }
    CarnivalList& grid = tab.grid;
    // A trailing blank row is removed, so addCarnival's append test does not fill a leftover blank
    // row.
    if (grid.isBlankRow(grid.rows() - 1))
        deleteGridRow(grid, grid.rows() - 1);
    // addCarnival's append test reads the current row, so row 0 is made current first.
    grid.setCurrentRow(0);
    const bool added = addCarnival(tab.view, tab.grid);
    // A duplicate means addCarnival already deleted its new row, so no category is read. The flag
    // is cleared on this path and on the normal path.
    if (m_duplicateFound) {
        m_duplicateFound = false;
        return;
    }
    // A category read without its carnival would land in whatever row is last.
    if (added)
        addCategories(tab.view, tab.grid);
    m_duplicateFound = false;
}

// The run's own check: the carnival's handler keeps the chosen category only when the carnival
// offers it. A category typed into the drop-down can be one of another carnival's, hidden.
QString CarnivalOptions::categoryRefusal(BrowserView& view, Element carnival, const QString& carnivalRef)
{
    const QList<Element> categories = view.elementsNamed(kCategorySelect);
    // With no category drop-down there is nothing the carnival could refuse.
    if (categories.isEmpty())
        return {};
    const QString categoryRef = valueOf(view, categories.first());
    // A value that is neither numeric nor true/false throws through truthOf, and the throw reaches
    // reportingPageErrors.
    if (CarnivalChoice::isNoCategory(categoryRef) || !truthOf(categoryRef))
        return {};
    // Both names are read before write, because the handler that write fires can change the chosen
    // options.
    const QString category = chosenText(view, categories.first(), categoryRef);
    const QString carnivalName = chosenText(view, carnival, carnivalRef);
    switch (CarnivalChoice::write(view, carnivalRef, categoryRef)) {
    case CarnivalChoice::Result::Offered:
        return {};
    case CarnivalChoice::Result::CarnivalGone:
        return translated("CarnivalOptions", kCarnivalNotOffered).arg(carnivalName);
    // CategoryGone leaves the switch and falls through to the category message below it.
    case CarnivalChoice::Result::CategoryGone:
        break;
    }
    return translated("CarnivalOptions", kCategoryNotOffered).arg(category, carnivalName);
}

QString CarnivalOptions::chosenText(BrowserView& view, Element select, const QString& value)
{
    // The page's shared scratch carries the select's markup into findChosenText and its found text
    // back out. It is cleared before and after, so no earlier lookup leaks in.
    ScratchValues& scratch = m_page.scratch();
    scratch.chosenText.clear();
    scratch.markup = view.outerHTML(select);
    m_page.findChosenText(value);
    // With no text found, the ref itself is shown.
    const QString text = scratch.chosenText.isEmpty() ? value : scratch.chosenText;
    scratch.chosenText.clear();
    return text;
}

bool CarnivalOptions::addCarnival(BrowserView& view, CarnivalList& grid)
{
    if (!m_page.isOnline()) {
        m_desktop.showMessage(tr("There is no response from the website, check your internet connection"));
        return false;
    }
    ScratchValues& scratch = m_page.scratch();
    try {
        // An empty list takes its first carnival in its single row, any other list in a new last
        // row; a last row that holds an entry is never written over.
        const bool append = !grid.isBlankRow(grid.currentRow()) || !grid.isBlankRow(grid.rows() - 1);
        if (append)
            appendBlankRow(grid);
        grid.setCurrentRow(0);
        // The target row is taken after any append, so it is always the last row.
        const int target = grid.rows() - 1;
        scratch.markup.clear();
        bool added = false;
        for (const Element select : view.elementsNamed(kCarnivalSelect)) {
            const QString value = valueOf(view, select);
            scratch.markup = view.outerHTML(select);
            const double number = numberOf(value);
            // A value of 0 stops the whole add. A negative value is skipped, and that select
            // writes nothing.
            if (number == 0) {
                m_desktop.showMessage(tr("no carnival"));
                grid.setCurrentRow(0);
                return false;
            }
            if (number > 0) {
                m_page.findChosenText(value);
                // On a duplicate, the row appended above is removed and the shared flag is set for
                // addChosen to read.
                if (containsCarnival(grid, value)) {
                    m_desktop.showMessage(translated("CarnivalOptions", kAlreadyListed));
                    grid.setCurrentRow(target);
                    if (append)
                        deleteGridRow(grid, grid.rows());
                    m_duplicateFound = true;
                    return false;
                }
                // findChosenText read scratch.markup, set from this select, and left the option's
                // text in scratch.chosenText.
                grid.setCell(Column::Carnival, target, scratch.chosenText);
                grid.setCell(Column::CarnivalRef, target, value);
                grid.setCurrentRow(target);
                added = true;
            }
        }
        // With several carnival drop-downs, each positive one writes the same target row, so the
        // last one wins.
        return added;
    } catch (const std::exception&) {
        m_desktop.showMessage(tr("Error in AddCarnival()"));
        return false;
    }
}

void CarnivalOptions::addCategories(BrowserView& view, CarnivalList& grid)
{
    ScratchValues& scratch = m_page.scratch();
    // The target is the last row, which is where addCarnival just wrote.
    const int target = grid.rows() - 1;
    scratch.markup.clear();
    for (const Element select : view.elementsNamed(kCategorySelect)) {
        const QString value = valueOf(view, select);
        scratch.markup = view.outerHTML(select);
        // A non-zero number or "true" looks up the option's text. "0" or "false" writes "No
        // Category" with ref "0". A non-numeric word throws to the caller.
        if (truthOf(value)) {
            m_page.findChosenText(value);
            grid.setCell(Column::Category, target, scratch.chosenText);
            grid.setCell(Column::CategoryRef, target, value);
        } else {
            grid.setCell(Column::Category, target, kNoCategory);
            grid.setCell(Column::CategoryRef, target, kNoCategoryRef);
        }
    }
    // An empty cell also results when the lookup found no text for a chosen category.
    if (grid.cell(Column::Category, target).isEmpty()) {
        grid.setCell(Column::Category, target, kNoCategory); // the page has no category drop-down
        grid.setCell(Column::CategoryRef, target, kNoCategoryRef);
        grid.setCurrentRow(target);
    } else {
        grid.setCurrentRow(target);
        scratch.chosenText.clear();
    }
}

void CarnivalOptions::changeCategory(const FormTab& tab)
{
    if (!m_page.isOnline()) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kOfflineMessage));
        return;
    }
    changeCategories(tab.view, tab.grid);
}

void CarnivalOptions::changeCategories(BrowserView& view, CarnivalList& grid)
{
    ScratchValues& scratch = m_page.scratch();
    reportingPageErrors([&] {
        // The row is fixed once, before the loop, so every select writes into the same row.
        const int row = grid.currentRow();
        for (const Element select : view.getElementsByTagName(QStringLiteral("select"))) {
            if (view.getAttribute(select, QStringLiteral("name")) == kCategorySelect) {
                const QString value = view.getAttribute(select, kValue).value_or(QString());
                grid.setCell(Column::CategoryRef, row, value);
                // chosenText is seeded with the ref before findChosenText runs. The cell then gets
                // whatever chosenText holds after the lookup.
                scratch.chosenText = value;
                scratch.markup = view.outerHTML(select);
                m_page.findChosenText(value);
                grid.setCell(Column::Category, row, scratch.chosenText);
            } else {
                // The last drop-down decides: one after the category drop-down overrides it.
                grid.setCell(Column::Category, row, kNoCategory);
            }
        }
    });
}

void CarnivalOptions::selectionChanged(const FormTab& tab, bool addFocused)
{
    if (!m_page.isOnline())
        return;
    // While the add button has focus, a tab that does not skip only the carnival changes nothing
    // at all.
    if (addFocused && !tab.addFocusSkipsOnlyCarnival)
        return;
    if (!m_page.onDefaultPage(tab.view)) {
        // Off the default page, the tab either goes back to the page address or only warns; it
        // does not set the form.
        if (tab.selectionNavigatesBack)
            tab.view.navigate(m_page.address());
        else
            m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kNotDefaultPageMessage));
        return;
    }
    const int row = tab.grid.currentRow();
    // The carnival is written only when the add button lacks focus, while the category is always
    // written.
    if (!addFocused)
        m_page.setCarnival(tab.grid.cell(Column::CarnivalRef, row), tab.view);
    m_page.setCategory(tab.grid.cell(Column::CategoryRef, row), tab.view, tab.grid);
}
