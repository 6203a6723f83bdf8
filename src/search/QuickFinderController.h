// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/CarnivalList.h"
#include "site/FormTab.h"

#include <QObject>
#include <QString>

#include <functional>

class BrowserView;
class Desktop;
struct ScratchValues;

/// The Quick Finder window's logic: a keyword search over the submission form's carnivals whose
/// results the user sifts and adds to the list of the main window's active tab. The window in
/// gui/ shows the results grid and the texts below and forwards the user's events here.
///
/// The results grid always ends with one blank row, which the next search writes into.
class QuickFinderController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString keyword READ keyword NOTIFY keywordChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultCountChanged)
    Q_PROPERTY(QString foundResults READ foundResults NOTIFY foundResultsChanged)

public:
    /// view shows the submission form that the search reads; target gives the list Add fills (the
    /// main window's active tab).
    QuickFinderController(Desktop& desktop, BrowserView& view, ScratchValues& scratch,
                          std::function<CarnivalList&()> target, QObject* parent = nullptr);

    /// The list Add fills follows the main window's active tab; the add button says which.
    Tab addTarget() const { return m_addTarget; }
    void setAddTarget(Tab tab);
    /// Add is refused while the target list is busy (a run owns the current list).
    void setAddAllowed(bool allowed);
    bool isAddAllowed() const { return m_addAllowed; }

    /// The results grid (results): carnival name in column 0, ref in column 1.
    CarnivalList results;

    QString keyword() const { return m_keyword; }
    /// The keyword box's text after the user typed or pasted into it; its letters are kept in
    /// lower case, and the box follows keywordChanged.
    void keywordEdited(const QString& text);
    /// The results the grid holds, its trailing blank row not counted.
    int resultCount() const { return m_resultCount; }
    /// "3 Results found for "money"" after a search; empty when there are no results to speak of.
    QString foundResults() const { return m_foundResults; }

    /// The user's selection in the results grid spans rows first to last (in either order). Call
    /// it after the grid's current row (the row where the selection began) has been set. The
    /// handlers below collapse the span to the current row whenever they move that row.
    void setSelectionSpan(int first, int last);
    int selectionTop() const { return m_selectionTop; }
    int selectionBottom() const { return m_selectionBottom; }

    // Handlers. Errors they do not trap go to the main window's general error report.
    void find();
    /// Enter (13) runs Find.
    void keywordKeyTyped(int character);
    /// Add: the selected results go to the list of the main window's active tab.
    void add();
    /// Delete Row.
    void deleteCurrentResult();
    /// The full stop deletes the current result.
    void resultsKeyTyped(int character);
    void clearAllResults();
    /// Close: empties the results and asks the window to hide; the keyword stays.
    void closeFinder();
    void activated();

    /// Removes result row r; the trailing blank row and rows outside the grid are left alone.
    void deleteResultRow(int r);
    /// The results become a single blank row; the result count and the found-results text are reset.
    void clearResults();

signals:
    void hideRequested();
    void keywordChanged(const QString& keyword);
    void resultCountChanged(int count);
    void foundResultsChanged(const QString& text);
    void addTargetChanged(Tab tab);
    void addAllowedChanged(bool allowed);
    /// The keyword box is to take the keyboard focus (the window came to the front).
    void keywordFocusRequested();

private:
    void findMatches();
    void addSelection();
    bool addResult(int row, CarnivalList& target);
    void setFoundResults(const QString& text);
    void removeResults(const QList<int>& rows);
    bool isTrailingBlankRow(int row) const;
    void setResultCount();
    void collapseSelection();

    Desktop& m_desktop;
    BrowserView& m_view;
    ScratchValues& m_scratch;
    std::function<CarnivalList&()> m_target;
    Tab m_addTarget = Tab::CurrentList;
    bool m_addAllowed = true;
    QString m_keyword;
    QString m_foundResults;
    int m_resultCount = 0;
    int m_selectionTop = 0;
    int m_selectionBottom = 0;
};
