// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/CarnivalList.h"
#include "lists/ListFiles.h"
#include "mock/FakeDesktop.h"
#include "platform/Folders.h"

#include <functional>

/// The two lists and their file commands over the fake desktop, in the program's own folders, with
/// what the window shows of them.
struct ListsFixture
{
    ListsFixture() { follow(); }
    explicit ListsFixture(const QString& listOnCommandLine) : listToOpen(listOnCommandLine) { follow(); }

    QString listToOpen;
    FakeDesktop desktop;
    SystemFolders folders;
    CarnivalList currentList;
    CarnivalList newList;
    ListFiles listFiles{desktop, currentList, newList, folders};
    QString shownName;
    QString shownStatus;

    QString label() const { return shownName; }
    QString listSize() const { return QString::number(currentList.carnivalCount()); }
    QString status() const { return shownStatus; }

    /// Runs a command as the window does: an error it does not trap is shown; false then.
    bool run(const std::function<void()>& handler) { return desktop.runReportingErrors(handler); }
    bool run(bool (ListFiles::*command)())
    {
        return run(std::function<void()>(std::bind(command, &listFiles)));
    }
    /// Start-up's part in the lists; false when an error ended it.
    bool start()
    {
        return run([this] { listFiles.openStartList(listToOpen); });
    }
    void close()
    {
        run([this] { listFiles.saveState(); });
    }
    bool confirmClose()
    {
        bool closing = false;
        run([this, &closing] { closing = listFiles.offerToSaveChanges(); });
        return closing;
    }

private:
    void follow()
    {
        QObject::connect(&listFiles, &ListFiles::listNameChanged, &listFiles,
                         [this](const QString& name) { shownName = name; });
        QObject::connect(&listFiles, &ListFiles::statusMessage, &listFiles,
                         [this](const QString& text) { shownStatus = text; });
    }
};
