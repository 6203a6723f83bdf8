// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class BrowserView;
class CarnivalList;

/// One keyword search over the carnival drop-down that view shows. Appends one row per matching
/// carnival (decoded name in column 0, ref in column 1; an option with value "0" or none is no
/// carnival) to results, keeping its trailing blank row, and makes the first new row current.
/// Returns the number of results; nothing when the page has no carnival drop-down, and then nothing
/// changes. Page errors pass to the caller.
std::optional<int> quickFind(BrowserView& view, const QString& keyword, CarnivalList& results);

/// The results grid's columns: the carnival's name, its ref; five in all.
namespace ResultColumn {
inline constexpr int Name = 0;
inline constexpr int Ref = 1;
inline constexpr int Count = 5;
} // namespace ResultColumn

/// "3 Results found for "money"".
QString foundResultsText(int count, const QString& keyword);
