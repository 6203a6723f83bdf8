// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/BrowserView.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class CarnivalList;
class PageAccess;
class Desktop;
struct FormTab;

/// Builds lists from the submission form and sets the form from a list: Add Item / Add, Change
/// Category and the selection handlers of both grids. One routine serves both tabs; a FormTab
/// carries the tab's view, list and differences.
class CarnivalOptions final
{
    Q_DECLARE_TR_FUNCTIONS(CarnivalOptions)

public:
    // The messages in English, shown in the user's language.
    static inline const QString kNothingChosen = QStringLiteral(
        QT_TRANSLATE_NOOP("CarnivalOptions", "Nothing was added: choose a carnival in the form first."));
    static inline const QString kAlreadyListed =
        QStringLiteral(QT_TRANSLATE_NOOP("CarnivalOptions", "This carnival is already in the list"));
    /// "%1" the category, "%2" the carnival.
    static inline const QString kCategoryNotOffered = QStringLiteral(
        QT_TRANSLATE_NOOP("CarnivalOptions", "Nothing was added: %2 does not offer the category \"%1\".\n\n"
                                             "Choose one of its own categories, or \"No category\"."));
    static inline const QString kCarnivalNotOffered = QStringLiteral(
        QT_TRANSLATE_NOOP("CarnivalOptions", "Nothing was added: the form no longer offers %1."));

    /// duplicateFound is the main window's flag for a carnival found already in a list.
    CarnivalOptions(PageAccess& page, Desktop& desktop, bool& duplicateFound);

    /// Add Item / Add: appends the carnival and category chosen in the tab's form to its list.
    void addChosenCarnival(const FormTab& tab);
    /// Appends the carnival chosen in the view's form to grid (into the single row of an empty
    /// list); false when it added none (offline, nothing chosen, already listed, an error).
    bool addCarnival(BrowserView& view, CarnivalList& grid);
    /// Fills in the category of grid's last row from the view's form; throws on a page error.
    void addCategories(BrowserView& view, CarnivalList& grid);

    /// Change Category: rewrites the category of the tab's current row from its form.
    void changeCategory(const FormTab& tab);
    void changeCategories(BrowserView& view, CarnivalList& grid);

    /// The user moved the tab's list selection: set the form to the current row. While the tab's
    /// add button has the focus the carnival stays (first tab) or nothing changes (second tab).
    void selectionChanged(const FormTab& tab, bool addFocused);

private:
    bool prepareAdd(const FormTab& tab);
    void addChosen(const FormTab& tab);
    /// Empty when the form's category is none or one the carnival offers; else what to say.
    QString categoryRefusal(BrowserView& view, Element carnival, const QString& carnivalRef);
    QString chosenText(BrowserView& view, Element select, const QString& value);
    void reportingPageErrors(const std::function<void()>& steps);

    PageAccess& m_page;
    Desktop& m_desktop;
    bool& m_duplicateFound;
};
