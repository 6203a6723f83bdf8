// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/CarnivalList.h"
#include "lists/ListTestSupport.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"
#include "site/CarnivalOptions.h"
#include "site/FormTab.h"
#include "site/PageAccess.h"
#include "site/ScratchValues.h"

/// The two tabs' lists and fake views, both showing the submission form, online, with the form
/// operations over them. The tabs differ as the main window's do.
struct FormFixture
{
    static inline const QString kSite = QStringLiteral("http://dir.test:8080");
    static inline const QString kForm = QStringLiteral("http://dir.test:8080/bc/submit.php");

    FakeDesktop desktop;
    FakeNetwork network;
    FakePage pages[2];
    FakeFormHandles forms[2];
    CarnivalList lists[2];
    ScratchValues scratch;
    bool duplicateFound = false;
    // Members are built in declaration order, so page and options must stay below the desktop,
    // network, scratch and duplicateFound they are given.
    PageAccess page{desktop, network, scratch, kForm};
    CarnivalOptions options{page, desktop, duplicateFound};

    FormFixture()
    {
        // The handles belong to the loaded document; a test that reloads a view must store the new
        // handles in forms[tab], as the no-category test does.
        forms[0] = pages[0].loadSubmissionForm(kForm);
        forms[1] = pages[1].loadSubmissionForm(kForm);
    }

    // Builds a new FormTab on each call; index 0 gives the current list's settings and any other
    // index the new list's. The flags are what the tests tell apart: only tab 0 navigates back
    // when a selection finds the view off the form, only tab 1 turns a page error during Add's
    // checks into the standard message, and with the add button focused tab 0 still sets the
    // category while tab 1 does nothing.
    FormTab tab(int index)
    {
        return index == 0 ? FormTab{.view = pages[0],
                                    .grid = lists[0],
                                    .noDocumentError = QStringLiteral("No document in the first view"),
                                    .addErrorCoversChecks = false,
                                    .selectionNavigatesBack = true,
                                    .addFocusSkipsOnlyCarnival = true}
                          : FormTab{.view = pages[1],
                                    .grid = lists[1],
                                    .noDocumentError = QStringLiteral("No document in the second view"),
                                    .addErrorCoversChecks = true,
                                    .selectionNavigatesBack = false,
                                    .addFocusSkipsOnlyCarnival = false};
    }

    CarnivalList& grid(int tab) { return lists[tab]; }
    // Gives the count as decimal text; a list of two entries and a trailing blank row reads "2".
    QString countLabel(int tab) { return QString::number(grid(tab).carnivalCount()); }
    // Writes the drop-downs' value attributes directly; a category handle with id 0 means the form
    // was loaded without a category drop-down, so the category argument is ignored and may be
    // empty.
    void choose(int tab, const QString& carnival, const QString& category)
    {
        pages[tab].setAttribute(forms[tab].carnival, "value", carnival);
        if (forms[tab].category.id != 0)
            pages[tab].setAttribute(forms[tab].category, "value", category);
    }
    // Index 0 is the current list and 1 the new list, matching pages, forms and tab().
    void fill(int tab, const QList<CarnivalEntry>& entries) { ListTest::replaceRows(grid(tab), entries); }
    QList<CarnivalEntry> rows(int tab) { return ListTest::entriesOf(grid(tab)); }
};
