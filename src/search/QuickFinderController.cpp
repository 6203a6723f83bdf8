// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/QuickFinderController.h"

#include "lists/CarnivalList.h"
#include "lists/RowOperations.h"
#include "platform/Desktop.h"
#include "search/QuickFind.h"
#include "site/ScratchValues.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kEnter = 13;
constexpr int kFullStop = 46;
} // namespace

QuickFinderController::QuickFinderController(Desktop& desktop, BrowserView& view, ScratchValues& scratch,
                                             std::function<CarnivalList&()> target, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_view(view), m_scratch(scratch), m_target(std::move(target))
{
    // Columns are set once here; removeResults and clearResults copy and clear every one of them.
    results.setColumns(ResultColumn::Count);
}

void QuickFinderController::setAddTarget(Tab tab)
{
    if (tab == m_addTarget)
        return;
    m_addTarget = tab;
    emit addTargetChanged(tab);
}

void QuickFinderController::keywordEdited(const QString& text)
{
    // The keyword is kept in lower case, so editing "Money" to "money" emits nothing.
    const QString keyword = text.toLower();
    if (keyword == m_keyword)
        return;
    m_keyword = keyword;
    emit keywordChanged(keyword);
}

void QuickFinderController::setFoundResults(const QString& text)
{
    if (text == m_foundResults)
        return;
    m_foundResults = text;
    emit foundResultsChanged(text);
}

void QuickFinderController::setSelectionSpan(int first, int last)
{
    const int lastRow = results.rows() - 1;
    // first and last may come in either order and are clamped into the grid: first 7, last 2 with
    // 5 rows gives top 2, bottom 4.
    m_selectionTop = std::clamp(std::min(first, last), 0, lastRow);
    m_selectionBottom = std::clamp(std::max(first, last), 0, lastRow);
}

void QuickFinderController::collapseSelection()
{
    m_selectionTop = m_selectionBottom = results.currentRow();
}

void QuickFinderController::setResultCount()
{
    // The trailing row is not counted as a result.
    const int count = results.rows() - 1;
    if (count == m_resultCount)
        return;
    m_resultCount = count;
    emit resultCountChanged(count);
}

bool QuickFinderController::isTrailingBlankRow(int row) const
{
    return row == results.rows() - 1 && results.isBlankRow(row);
}

void QuickFinderController::find()
{
    // Errors that quickFind passes on go to runReportingErrors rather than to this method's
    // caller.
    m_desktop.runReportingErrors([this] { findMatches(); });
}

void QuickFinderController::keywordKeyTyped(int character)
{
    if (character == kEnter)
        find();
}

void QuickFinderController::findMatches()
{
    // The search appends after the last row, so selection first collapses there; if quickFind
    // throws, the selection already sits on that row.
    results.setCurrentRow(results.rows() - 1);
    collapseSelection();
    // With no drop-down the found text keeps its last value, but the selection and count are still
    // refreshed.
    if (const std::optional<int> found = quickFind(m_view, keyword(), results))
        setFoundResults(foundResultsText(*found, keyword()));
    collapseSelection();
    setResultCount();
}

void QuickFinderController::add()
{
    // While adding is not allowed, add does nothing.
    if (m_addAllowed)
        m_desktop.runReportingErrors([this] { addSelection(); });
}

void QuickFinderController::setAddAllowed(bool allowed)
{
    // exchange returns the old value, so the signal is emitted only on a real change.
    if (std::exchange(m_addAllowed, allowed) != allowed)
        emit addAllowedChanged(allowed);
}

// Works downward from the current row: an added result leaves the grid and the next one moves up
// into the current row; a result already in the list is marked and stepped over. The added rows
// are taken out in one pass at the end, so a large selection costs no more than one pass per row.
void QuickFinderController::addSelection()
{
    if (results.isBlankRow(results.currentRow()))
        return;
    // The number of rows handled is the span's height, starting at the current row rather than at
    // the span's top.
    const int count = m_selectionBottom - m_selectionTop + 1;
    CarnivalList& target = m_target();
    QList<int> added;
    int row = results.currentRow();
    // The loop stops early at a blank row; row stays on the last row rather than stepping beyond
    // the grid.
    for (int i = 0; i < count && !results.isBlankRow(row); ++i) {
        if (addResult(row, target))
            added.append(row);
        // Either way the next result is handled next; the last row is the blank one.
        if (row < results.rows() - 1)
            ++row;
    }
    removeResults(added);
    // The row where the loop stopped, moved up by the rows taken out: current 2, results at 2–4,
    // blank at 5, rows 2 and 4 added, gives 5 - 2 = 3, the blank row.
    results.setCurrentRow(row - static_cast<int>(added.size()));
    collapseSelection();
}

// True when the result went to the target list; false when the list holds it already.
bool QuickFinderController::addResult(int row, CarnivalList& target)
{
    const QString name = results.cell(ResultColumn::Name, row);
    const QString ref = results.cell(ResultColumn::Ref, row);
    // A duplicate is not added; its name is rewritten in place, and it stays in the results.
    if (containsCarnival(target, ref)) {
        results.setCell(ResultColumn::Name, row, tr("THIS CARNIVAL ALREADY IN LIST (%1)").arg(name));
        return false;
    }
    // The entry always goes into a blank last row, and a fresh blank row follows it.
    if (!target.isBlankRow(target.rows() - 1))
        appendBlankRow(target);
    target.setEntry(target.rows() - 1, {name, QStringLiteral("No Category"), ref, QStringLiteral("0")});
    appendBlankRow(target);
    return true;
}

// Takes out the given rows (ascending), moving the rows below them up, as deleteResultRow would one by one.
void QuickFinderController::removeResults(const QList<int>& rows)
{
    if (rows.isEmpty())
        return;
    // A compaction in one pass: read walks from the first removed row, skipping each listed row
    // (next only moves forward, so rows must ascend). Rows {2,4} of 6: row 3 moves to 2, row 5 to
    // 3, and 4 rows remain.
    int next = 0;
    int write = rows.first();
    for (int read = rows.first(); read < results.rows(); ++read) {
        if (next < rows.size() && rows[next] == read) {
            ++next;
            continue;
        }
        for (int column = 0; column < results.columns(); ++column)
            results.setCell(column, write, results.cell(column, read));
        ++write;
    }
    results.setRows(write);
    results.requestFocus();
    setResultCount();
}

void QuickFinderController::deleteResultRow(int r)
{
    // Out-of-range rows and the trailing blank row are ignored.
    if (r < 0 || r >= results.rows() || isTrailingBlankRow(r))
        return;
    deleteGridRow(results, r);
    setResultCount();
}

void QuickFinderController::deleteCurrentResult()
{
    const int row = results.currentRow();
    if (isTrailingBlankRow(row))
        return;
    deleteResultRow(row);
    // When at most one row is left, the grid is reset to a single empty row, and the scratch
    // markup and found text are cleared.
    if (results.rows() <= 1)
        clearResults();
    // The found text is cleared once no results remain.
    if (m_resultCount == 0)
        setFoundResults(QString());
    collapseSelection();
}

void QuickFinderController::resultsKeyTyped(int character)
{
    // Only the full-stop key deletes the current result.
    if (character != kFullStop)
        return;
    deleteResultRow(results.currentRow());
    collapseSelection();
}

void QuickFinderController::clearResults()
{
    // One empty row is left as the trailing blank row; the scratch markup goes too.
    results.setRows(1);
    for (int column = 0; column < results.columns(); ++column)
        results.setCell(column, 0, QString());
    results.setCurrentRow(0);
    collapseSelection();
    m_scratch.markup.clear();
    setResultCount();
    setFoundResults(QString());
}

void QuickFinderController::clearAllResults()
{
    clearResults();
}

void QuickFinderController::closeFinder()
{
    clearResults();
    emit hideRequested();
}

void QuickFinderController::activated()
{
    emit keywordFocusRequested();
}
