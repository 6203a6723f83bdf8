// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class BrowserView;

/// A carnival and category written into the submission form as a run writes them before each
/// click: the carnival drop-down's own handler then brings the form up to date and drops a
/// category that the carnival does not offer. Add makes the same check before it takes a row.
class CarnivalChoice final
{
public:
    enum class Result
    {
        Offered,
        CarnivalGone, // the form does not offer the carnival
        CategoryGone  // the carnival does not offer the category
    };

    /// A category ref that means none: empty or "0".
    static bool isNoCategory(const QString& ref);
    /// Writes both refs into every drop-down of their name and fires the carnival drop-down's
    /// change handler; throws PageError when the page fails.
    static Result write(BrowserView& view, const QString& carnivalRef, const QString& categoryRef);
};
