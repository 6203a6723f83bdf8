// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/FileLocations.h"
#include "lists/UnsavedChanges.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CarnivalList;
class Desktop;
class Folders;

/// The list-file commands of the main window: Open List, Save, Save List, the start-up load
/// (with the conversion of old-format lists) and the state file written at close. Owns the
/// current list's link to its file, whose name the window shows.
class ListFiles final : public QObject
{
    Q_OBJECT

public:
    ListFiles(Desktop& desktop, CarnivalList& currentList, CarnivalList& newList, const Folders& folders,
              QObject* parent = nullptr);

    /// Start-up: reopens the list that the state file names, converting an old-format list when
    /// the user agrees. Errors are thrown with the system's reason.
    void reopenLastList();
    /// Start-up with a list named on the command line, opened as Open List opens it. One that
    /// cannot be read is said in a message and changes nothing; returns whether it was opened.
    bool openListAtStart(const QString& path);
    /// Start-up: the list named on the command line (named, when not empty); when there is none
    /// or it cannot be read, the state file's list. Errors of the latter are thrown.
    void openStartList(const QString& named);
    /// Close: names the current list's file in the state file; without one it is left as it is.
    void saveState();

    /// Open List; true when a list was opened. A file that cannot be read leaves the list, its name
    /// and its file as they were.
    bool openList();
    /// Opens the list at path in place of the current list (a list dropped on the window, one
    /// from File > Open Recent), after offering to save the current list's changes. A file that
    /// cannot be read is said and changes nothing; true when the list was opened.
    bool openListFile(const QString& path);
    /// The lists opened or saved last, newest first.
    QStringList recentLists() const { return m_locations.recentLists(); }

    /// Save: asks for a file, starting from the current list's own, writes the current list and
    /// makes the saved file the current list's file. True when the list was written.
    bool saveCurrentList();
    /// Save As: the same, but asks for a new name in the list's folder.
    bool saveCurrentListAs();
    /// Save List: writes the new list and changes nothing else; the dialog offers its last file.
    bool saveNewList();
    /// Save As on the second tab: Save List asking for a new name.
    bool saveNewListAs();

    /// Before the window closes: asks "Save changes to <list name>?" for each list with changes
    /// that would be lost. False when the user cancelled (or a save did not happen).
    bool offerToSaveChanges();
    /// True when closing now would lose a change of either list.
    bool hasUnsavedChanges() const;
    const UnsavedChanges& currentListChanges() const { return m_currentChanges; }
    const UnsavedChanges& newListChanges() const { return m_newChanges; }

    /// The current list's name as the window shows it: none until a list is loaded, opened or saved.
    std::optional<QString> listName() const;
    /// Full path of the current list's file, when it has one.
    const std::optional<QString>& listFile() const { return m_listFile; }

    /// The name that the window shows for a file: its name without folder and extension.
    static QString listNameOf(const QString& path);

signals:
    /// The current list has a file of another name.
    void listNameChanged(const QString& name);
    /// A line for the status bar, such as the one that says a list was saved.
    void statusMessage(const QString& text);

private:
    void showOpenedList(const QString& path, const QStringList& lines);
    void setListFile(const QString& path);
    void clearCurrentList();
    void loadCurrentList(const QStringList& lines);
    void convertOldList(const QString& path, const QStringList& lines);
    std::optional<QString> askSaveFileName(const QString& start);
    bool mayReplace(const QString& path, const std::optional<QString>& ownFile);
    void reportSaved(const QString& path, const CarnivalList& list);
    bool saveCurrentListFrom(const QString& start);
    bool saveNewListFrom(const QString& start);
    bool currentListNeedsSaving() const;
    /// "Save changes to <name>?": true when the user saved or discarded them.
    bool offerToSave(const QString& name, const std::function<bool()>& save);
    bool newListNeedsSaving() const;
    QString startFolder() const;

    Desktop& m_desktop;
    CarnivalList& m_current;
    CarnivalList& m_new;
    std::optional<QString> m_listFile;
    std::optional<QString> m_newListFile; // where the new list was last saved
    UnsavedChanges m_currentChanges{m_current};
    UnsavedChanges m_newChanges{m_new};
    FileLocations m_locations;
};
