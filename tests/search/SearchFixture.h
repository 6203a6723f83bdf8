// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/CarnivalList.h"
#include "lists/ListTestSupport.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"
#include "search/InactiveCheck.h"
#include "search/QuickFinderController.h"
#include "site/PageAccess.h"
#include "site/ScratchValues.h"

#include <QList>

// The two lists, the first tab's fake view (the page the searches read) and the search logic over them.
struct SearchFixture
{
    static inline const QString kForm = QStringLiteral("http://127.0.0.1:8080/bc/submit.php");

    FakeDesktop desktop;
    FakeNetwork network;
    FakePage view1;
    CarnivalList currentList;
    CarnivalList newList;
    ScratchValues scratch;
    PageAccess page{desktop, network, scratch, kForm};
    QuickFinderController quick{desktop, view1, scratch, [this]() -> CarnivalList& {
                                    return quick.addTarget() == Tab::CurrentList ? currentList : newList;
                                }};

    FakeFormHandles loadForm(const QList<FakeOption>& carnivals)
    {
        FakeForm form;
        form.carnivals = carnivals;
        return view1.loadSubmissionForm(kForm, form);
    }

    void checkInactives() { InactiveCheck(desktop, page, view1, currentList).checkInactives(); }

    // A list as a load leaves it: the entries, then a trailing blank row unless told otherwise.
    static void fill(CarnivalList& grid, const QList<CarnivalEntry>& entries, bool trailingBlank = true)
    {
        grid.setRows(1);
        grid.setEntry(0, {});
        grid.setRows(static_cast<int>(entries.size()) + (trailingBlank ? 1 : 0));
        for (int row = 0; row < entries.size(); ++row)
            grid.setEntry(row, entries[row]);
    }

    static QList<CarnivalEntry> entries(const CarnivalList& grid) { return ListTest::entriesOf(grid); }
};
