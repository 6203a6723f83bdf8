// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/PageAccess.h"

#include "lists/CarnivalList.h"
#include "platform/Desktop.h"
#include "platform/Network.h"
#include "platform/Translated.h"
#include "site/FormTab.h"
#include "site/SubmitPage.h"
#include "site/TextSearch.h"

namespace {
// The drop-down names from SubmitPage are Latin-1 bytes, turned into QStrings once here for the
// element lookups.
const QString kCarnivalSelect = QString::fromLatin1(SubmitPage::kCarnivalSelect);
const QString kCategorySelect = QString::fromLatin1(SubmitPage::kCategorySelect);
const QString kValue = QStringLiteral("value");
const QString kOptionEnd = QStringLiteral("</OPTION>");
// The only command numbers navigationAfter acts on; any other number changes neither back nor
// forward.
constexpr int kForwardCommand = 1;
constexpr int kBackCommand = 2;
} // namespace

PageAccess::PageAccess(Desktop& desktop, const Network& network, ScratchValues& scratch, QString address)
    : m_desktop(desktop), m_network(network), m_scratch(scratch), m_address(std::move(address))
{}

bool PageAccess::isOnline() const
{
    return m_network.isOnline(m_address);
}

// The URL passes through scratch.chosenText, and that field is cleared before the method returns,
// so a caller cannot keep a chosen text across this call.
bool PageAccess::onDefaultPage(BrowserView& view)
{
    m_scratch.chosenText = view.url();
    // A plain QString comparison: exact and case-sensitive, with no trailing-slash or scheme
    // tolerance.
    const bool onForm = m_scratch.chosenText == m_address;
    m_scratch.chosenText.clear();
    return onForm;
}

void PageAccess::findChosenText(const QString& value)
{
    try {
        // The search finds only an option tag spelled exactly like this: upper-case OPTION,
        // unquoted value, one space before selected. Any other spelling is not found, and every
        // scratch value stays as it was.
        const QString chosen = QStringLiteral("<OPTION value=") + value + QStringLiteral(" selected>");
        const QString& markup = m_scratch.markup;
        const int start = instr(1, markup, chosen);
        if (start <= 0)
            return;
        // The end tag is searched from the match onward, so the end of the chosen option is found
        // and not the end of an earlier one.
        const int end = instr(start, markup, kOptionEnd);
        if (end <= 0)
            return; // an option cut off before its end tag: better nothing than a wrong name
        m_scratch.searchPosition = start - 2;
        const int textBegin = start - 2 + static_cast<int>(chosen.size());
        const int textEnd = end - 2;
        m_scratch.chosenText = decodeOptionText(markup.mid(textBegin, textEnd - textBegin));
        // The markup is cleared only when a text was found; every early return leaves it in place.
        m_scratch.markup.clear();
    } catch (const std::exception&) {
        m_desktop.showMessage(tr("There was an error in FindText()"));
    }
}

bool PageAccess::fireElementEvent(BrowserView& view, std::optional<Element> element, const QString& eventName)
{
    try {
        // A missing element is turned into an exception so it ends in the same catch, with the
        // same page-error message, as a failing fireEvent.
        if (!element)
            throw PageError(QStringLiteral("No element to fire ") + eventName + QStringLiteral(" on"));
        view.fireEvent(*element, eventName);
        return true;
    } catch (const std::exception&) {
        m_desktop.showMessage(translated(SubmitPage::kContext, SubmitPage::kPageErrorMessage));
        return false;
    }
}

void PageAccess::setCarnival(const QString& ref, BrowserView& view)
{
    // Offline, the drop-downs are not touched at all; setCategory has no such check.
    if (!isOnline())
        return;
    try {
        // Every element with the carnival name gets the value, not only the first.
        for (const Element select : view.elementsNamed(kCarnivalSelect))
            view.setAttribute(select, kValue, ref);
    } catch (const std::exception&) {
        m_desktop.showMessage(tr("Exception error in SetCarnival()"));
    }
}

void PageAccess::setCategory(const QString& ref, BrowserView& view, CarnivalList& grid)
{
    try {
        for (const Element select : view.elementsNamed(kCategorySelect))
            view.setAttribute(select, kValue, ref);
        // The carnival drop-down's handler is the one that brings the page up to date.
        fireElementEvent(view, view.getElementById(kCarnivalSelect), QStringLiteral("onchange"));
        // Runs whether or not the event could be fired: on failure fireElementEvent has already
        // shown its message, and focus still moves to the grid.
        grid.requestFocus();
    } catch (const std::exception&) {
        m_desktop.showMessage(tr("Exception error in SetCategory"));
    }
}

void PageAccess::pageLoaded(const FormTab& tab)
{
    // Unlike the other operations, this one throws instead of showing a message, so the caller
    // decides how the tab's error text reaches the user.
    if (!tab.view.hasDocument())
        throw PageError(tab.noDocumentError);
    for (const Element select : tab.view.elementsNamed(kCarnivalSelect))
        tab.view.scrollIntoView(select, true);
}

NavigationState PageAccess::navigationAfter(const FormTab& tab, NavigationState state, int command,
                                            bool enable)
{
    // Only the command that changed is updated; the other flag keeps the value passed in.
    if (command == kForwardCommand)
        state.canGoForward = enable;
    else if (command == kBackCommand)
        state.canGoBack = enable;
    // Refresh is worked out again on every call, whatever the command, from whether the view is
    // busy now.
    state.canRefresh = !tab.view.isBusy();
    return state;
}

void PageAccess::refresh(const FormTab& tab)
{
    // Reloading the answer to a post would post the form again: load the form instead.
    if (tab.view.showsPostAnswer())
        tab.view.navigate(m_address);
    else
        tab.view.refresh();
}

void PageAccess::reset(const FormTab& tab)
{
    // Navigates to the form's address whatever the view shows now.
    tab.view.navigate(m_address);
}
