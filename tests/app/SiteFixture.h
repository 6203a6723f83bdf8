// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainController.h"
#include "lists/ListTestSupport.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"

#include <QTemporaryDir>

#include <memory>

/// The main window's logic over two fake views, both showing the submission form, online: the
/// run's fixture. The form operations have a lean one of their own (tests/site/FormFixture.h).
struct SiteFixture
{
    static inline const QString kSite = QStringLiteral("http://dir.test:8080");
    static inline const QString kForm = QStringLiteral("http://dir.test:8080/bc/submit.php");

    QTemporaryDir dataFolder; // the submission history, a real SQLite file of the fixture's own
    FakeDesktop desktop;
    FakeNetwork network;
    FakePage pages[2];
    FakeFormHandles forms[2];
    std::unique_ptr<MainController> form;

    SiteFixture()
    {
        AppSettings settings;
        settings.site = kSite;
        form = std::make_unique<MainController>(desktop, network, pages[0], pages[1], settings);
        forms[0] = pages[0].loadSubmissionForm(kForm);
        forms[1] = pages[1].loadSubmissionForm(kForm);
        form->openHistory(historyPath());
    }

    QString historyPath() const { return dataFolder.filePath(QStringLiteral("history.sqlite")); }

    CarnivalList& grid(int tab) { return tab == 0 ? form->currentList : form->newList; }
    void choose(int tab, const QString& carnival, const QString& category)
    {
        pages[tab].setAttribute(forms[tab].carnival, "value", carnival);
        if (forms[tab].category.id != 0)
            pages[tab].setAttribute(forms[tab].category, "value", category);
    }
    void fill(int tab, const QList<CarnivalEntry>& entries) { ListTest::replaceRows(grid(tab), entries); }
    QList<CarnivalEntry> rows(int tab) { return ListTest::entriesOf(grid(tab)); }
};
