// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "lists/FileLocations.h"
#include "lists/ListFile.h"
#include "lists/ListTestSupport.h"
#include "lists/ListsFixture.h"
#include "lists/RowOperations.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FileSizeLimit.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace ListTest;

namespace {
// The exact question start-up asks when it finds an old-format list; the test compares it
// character for character.
const QString kConvertQuestion = "You are using an list from a previous version of VorlixPro\nWould you like "
                                 "to convert to the new format now?";

// These entries hold letters outside Windows-1252 and one outside the Basic Multilingual Plane, so
// every round trip below also checks the UTF-8 handling.
const QList<CarnivalEntry> kEntries = {
    {"Ωmega 日本 😀", "Łódź", "101", "7"},
    {"Café Carnival", "No Category", "202", "0"},
    {"Third", "Cat", "303", "4"},
};

using Window = ListsFixture;

// Writes the entries with no trailing blank row through saveTabDelimited, so each prepared file is
// in the current format.
void writeList(const QString& path, const QList<CarnivalEntry>& entries)
{
    CarnivalList grid;
    fill(grid, entries, false);
    saveTabDelimited(path, grid);
}
} // namespace

class TestListFiles final : public QObject
{
    Q_OBJECT

private slots:
    // No file names are queued, so each of the three dialogs is cancelled. FakeDesktop still
    // records each title and filter list in order.
    void dialogsHaveTheirTitlesAndFilters()
    {
        WorkingFolder folder;
        Window w;
        w.run(&ListFiles::openList);
        w.run(&ListFiles::saveCurrentList);
        w.run(&ListFiles::saveNewList);
        QCOMPARE(w.desktop.dialogTitles, (QStringList{"Open Blog Carnival List", "Save file", "Save file"}));
        const auto& open = w.desktop.dialogFilters[0];
        QCOMPARE(open.size(), 2);
        QCOMPARE(open[0].description, QString("Blog Carnival List (*.bcl)"));
        QCOMPARE(open[0].pattern, QString("*.bcl"));
        QCOMPARE(open[1].description, QString("All Files (*.*)"));
        QCOMPARE(open[1].pattern, QString("*.*"));
        // The save dialog's second filter writes "files" in lower case, unlike the open dialog's
        // "All Files".
        QCOMPARE(w.desktop.dialogFilters[1][1].description, QString("All files (*.*)"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{}); // cancelled: nothing written
        QVERIFY(w.desktop.messages.isEmpty());
    }

    // A list dropped on the window or picked from File > Open Recent takes the current list's
    // place only once its unsaved changes are saved or given up; a file that cannot be read
    // changes nothing.
    void openingAListFileOffersToSaveTheCurrentListFirst_data()
    {
        QTest::addColumn<bool>("changed");
        // -1 means no answer is queued, because no question is expected.
        QTest::addColumn<int>("answer"); // Desktop::Answer to "Save changes to ...?"
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no changes: opened at once") << false << -1 << true << true;
        QTest::newRow("changes discarded") << true << int(Desktop::Answer::Discard) << true << true;
        QTest::newRow("cancelled: the list stays") << true << int(Desktop::Answer::Cancel) << true << false;
        QTest::newRow("unreadable file: the list stays") << false << -1 << false << false;
    }

    void openingAListFileOffersToSaveTheCurrentListFirst()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, readable);
        QFETCH(bool, opened);
        WorkingFolder folder;
        // XDG_CONFIG_HOME points at a folder inside the working folder, so any configuration
        // written through the standard locations lands in the temporary folder.
        qputenv("XDG_CONFIG_HOME", QDir(folder.path()).filePath("config").toUtf8());
        Window w;
        const QString mine = QDir(folder.path()).filePath("mine.bcl");
        writeList(mine, {kEntries[0]});
        // The first list opens without any question, since nothing has been changed yet.
        QVERIFY(w.listFiles.openListFile(mine));
        if (changed)
            w.currentList.setCell(Column::Category, 0, "Edited");
        if (answer >= 0)
            w.desktop.choices.enqueue(Desktop::Answer(answer));
        const QString dropped = QDir(folder.path()).filePath("dropped.bcl");
        if (readable)
            writeList(dropped, {kEntries[1], kEntries[2]});

        // openListFile returns whether the dropped list took the current list's place.
        QCOMPARE(w.listFiles.openListFile(dropped), opened);

        QCOMPARE(w.desktop.questions.size(), changed ? 1 : 0);
        // The question names the current list by its label, "mine".
        if (changed)
            QCOMPARE(w.desktop.questions[0].text, QString("Save changes to mine?"));
        QCOMPARE(w.label(), opened ? QString("dropped") : QString("mine"));
        QCOMPARE(w.currentList.cell(Column::Carnival, 0),
                 opened ? kEntries[1].carnival : kEntries[0].carnival);
        // An unreadable file gives exactly one error message.
        QCOMPARE(w.desktop.messages.size(), readable ? 0 : 1);
        // Changes remain unsaved only in the cancelled case. When they are discarded, the new list
        // replaces them.
        QCOMPARE(w.listFiles.hasUnsavedChanges(), changed && !opened);
        // Only a list that actually opened goes to the head of the recent lists.
        QCOMPARE(w.listFiles.recentLists().value(0), opened ? dropped : mine);
    }

    // Drives FileLocations directly over a temporary configuration folder.
    void recentListsAreNewestFirstAndBounded()
    {
        QTemporaryDir config;
        FakeFolders folders;
        folders.configurationFolder = config.path();
        FileLocations locations(folders);
        QStringList paths;
        // Each path is prepended as it is remembered, so paths ends up newest first. Two more than
        // the limit are added, and the oldest two are expected to fall off.
        for (int i = 0; i < FileLocations::kRecentLists + 2; ++i) {
            paths.prepend(QDir(config.path()).filePath(QString("list%1.bcl").arg(i)));
            locations.rememberRecentList(paths.first());
        }
        QCOMPARE(locations.recentLists(), paths.mid(0, FileLocations::kRecentLists));
        // Remembering a path that is already listed moves it to the front, and it stays listed
        // only once.
        locations.rememberRecentList(paths[3]); // opened again: first, not twice
        QCOMPARE(locations.recentLists().first(), paths[3]);
        QCOMPARE(locations.recentLists().count(paths[3]), 1);
        locations.forgetRecentList(paths[3]);
        QVERIFY(!locations.recentLists().contains(paths[3]));
    }

    void saveThenOpenGivesTheSameEntriesAndATrailingBlankRow()
    {
        WorkingFolder folder;
        Window w;
        // fill without a trailing blank row leaves 3 rows.
        fill(w.currentList, kEntries, false);             // as after Add Item: no trailing blank row
        // The name is given without an extension, and the file is expected to be saved as
        // mine.bcl.
        w.desktop.fileNames.enqueue(folder.file("mine")); // typed without an extension
        QVERIFY(w.run(&ListFiles::saveCurrentList));
        QVERIFY(QFileInfo::exists(folder.file("mine.bcl")));
        QCOMPARE(w.label(), QString("mine")); // the saved file is now the current list's file

        // Saving adds no blank row.
        QCOMPARE(w.currentList.rows(), 3);
        // The spy is made before the open, so it catches the focus request the open makes.
        QSignalSpy focus(&w.currentList, &CarnivalList::focusRequested);
        // The grid is emptied so that only the load can fill it.
        clearAllRows(w.currentList);
        w.desktop.fileNames.enqueue(folder.file("mine.bcl"));
        QVERIFY(w.run(&ListFiles::openList));

        // After an open, the grid holds the three entries plus one blank row, 4 rows, while
        // listSize counts only the 3 carnivals.
        QList<CarnivalEntry> expected = kEntries;
        expected.append(CarnivalEntry{});
        QCOMPARE(entriesOf(w.currentList), expected);
        QCOMPARE(w.listSize(), QString("3"));
        QCOMPARE(w.label(), QString("mine"));
        QCOMPARE(w.currentList.currentRow(), 0);
        QVERIFY(!focus.isEmpty());
    }

    void saveListWritesTheNewListAndChangesNothingElse()
    {
        WorkingFolder folder;
        Window w;
        fill(w.newList, kEntries, true);
        w.desktop.fileNames.enqueue(folder.file("new.bcl"));
        // Saving the new list gives the current list no file name and leaves it empty.
        QVERIFY(w.run(&ListFiles::saveNewList));
        QCOMPARE(w.label(), QString());
        QVERIFY(!w.listFiles.listName());
        QVERIFY(w.currentList.isEmptyList());

        CarnivalList loaded;
        // 3 lines: the new list's trailing blank row was not written.
        QCOMPARE(loadFile(folder.file("new.bcl"), u'\t', loaded), 3);
        QCOMPARE(entriesOf(loaded), kEntries);
        w.close();
        // With no name for the current list, close writes no state file.
        QVERIFY(!QFileInfo::exists(folder.file("sel.dat")));
    }

    void failedOpenKeepsTheListItsNameAndTheStateFile()
    {
        WorkingFolder folder;
        writeList(folder.file("first.bcl"), kEntries);
        Window w;
        w.desktop.fileNames.enqueue(folder.file("first.bcl"));
        w.run(&ListFiles::openList);
        const QList<CarnivalEntry> before = entriesOf(w.currentList);

        const QString missing = folder.file("gone.bcl");
        w.desktop.fileNames.enqueue(missing);
        // The missing file makes openList raise an error, which run reports and answers with
        // false.
        QVERIFY(!w.run(&ListFiles::openList));
        // The message carries the full path and the system's reason.
        QCOMPARE(w.desktop.messages,
                 QStringList{QString("Cannot open file \"%1\". No such file or directory").arg(missing)});
        QCOMPARE(entriesOf(w.currentList), before);
        QCOMPARE(w.label(), QString("first"));
        QCOMPARE(w.listSize(), QString("3"));
        w.close();
        // The list sits in the working folder, so the state file records only its bare name and
        // CRLF.
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("first.bcl\r\n"));
    }

    void fileWithNoLineOpensAsAnEmptyList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("only the mark, as Save writes an empty list") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("empty file") << QByteArray();
    }
    // Both an empty file and a mark-only file open as an empty list that still has a name. The
    // state file then brings the same name back at the next start.
    void fileWithNoLineOpensAsAnEmptyList()
    {
        QFETCH(QByteArray, bytes);
        WorkingFolder folder;
        writeBytes(folder.file("empty.bcl"), bytes);
        {
            Window w;
            fill(w.currentList, kEntries, true);
            w.desktop.fileNames.enqueue(folder.file("empty.bcl"));
            QVERIFY(w.run(&ListFiles::openList));
            QVERIFY(w.currentList.isEmptyList());
            QCOMPARE(w.listSize(), QString("0"));
            QCOMPARE(w.label(), QString("empty"));
            w.close();
        }
        Window next; // at start-up: one blank row, not two
        next.start();
        QVERIFY(next.desktop.messages.isEmpty());
        QVERIFY(next.currentList.isEmptyList());
        QCOMPARE(next.listSize(), QString("0"));
        QCOMPARE(next.label(), QString("empty"));
    }

    // The next start reopens the list that was open, whatever its extension's case or folder.
    void theOpenListIsReopenedAtTheNextStart_data()
    {
        // bareName says whether the state file records just the file name (the list is in the
        // working folder) or the full path (it is elsewhere).
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("bareName");
        QTest::newRow("working folder") << "mine.bcl"
                                        << "mine" << true;
        QTest::newRow("capital extension") << "LIST.BCL"
                                           << "LIST" << true;
        QTest::newRow("other folder") << "other/Café list.bcl"
                                      << "Café list" << false;
        // A list with another extension still opens, and its label drops the extension just the
        // same.
        QTest::newRow("other extension") << "notes.txt"
                                         << "notes" << true;
    }
    void theOpenListIsReopenedAtTheNextStart()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, label);
        QFETCH(bool, bareName);
        WorkingFolder folder;
        QDir(folder.path()).mkdir("other");
        const QString path = folder.file(relativePath);
        writeList(path, kEntries);
        {
            Window w;
            w.desktop.fileNames.enqueue(path);
            QVERIFY(w.run(&ListFiles::openList));
            QCOMPARE(w.label(), label);
            w.close();
        }
        // The expected state-file entry: the bare name, or the full path for the other folder.
        const QString named = bareName ? QFileInfo(path).fileName() : path;
        QCOMPARE(readBytes(folder.file("sel.dat")), (named + "\r\n").toUtf8());

        Window next;
        next.start();
        QVERIFY2(next.desktop.messages.isEmpty(), qPrintable(next.desktop.messages.join('\n')));
        // 4 rows: the 3 entries plus the trailing blank row.
        QCOMPARE(next.currentList.rows(), 4);
        QCOMPARE(next.currentList.entry(0), kEntries[0]);
        QCOMPARE(next.listSize(), QString("3"));
        QCOMPARE(next.label(), label);
    }

    void startUpWithoutStateFileOrWithAMissingList()
    {
        WorkingFolder folder;
        {
            // Without a state file, start-up opens nothing and reports nothing.
            Window w;
            w.start();
            QVERIFY(w.desktop.messages.isEmpty());
            QVERIFY(w.currentList.isEmptyList());
            QCOMPARE(w.listSize(), QString("0"));
            QCOMPARE(w.label(), QString());
        }
        // The state file names a list that does not exist. The error message gives its full path
        // in the working folder.
        writeBytes(folder.file("sel.dat"), "gone.bcl\r\n");
        Window w;
        w.start();
        QCOMPARE(
            w.desktop.messages,
            QStringList{
                QString("Cannot open file \"%1\". No such file or directory").arg(folder.file("gone.bcl"))});
        QCOMPARE(w.listSize(), QString("0")); // start-up stopped at the load
        QVERIFY(w.currentList.isEmptyList());
        w.close();
        // close leaves the state file as it was, still naming the missing list.
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("gone.bcl\r\n"));
    }

    // A list named on the command line (a double-click in the file manager) opens instead of the
    // state file's; one that cannot be read is said, and the state file's list opens after all.
    void listNamedAtStart_data()
    {
        // rows counts the trailing blank row: 3 entries + 1 = 4 for the named list, 1 + 1 = 2 for
        // the state file's list, and 1 for an empty grid.
        QTest::addColumn<bool>("namedExists");
        QTest::addColumn<bool>("stateFile");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rows");
        QTest::newRow("opens instead of the state file's") << true << true << "Named list" << 4;
        QTest::newRow("opens without a state file") << true << false << "Named list" << 4;
        QTest::newRow("unreadable: the state file's opens") << false << true << "state" << 2;
        QTest::newRow("unreadable, no state file: empty") << false << false << "" << 1;
    }
    void listNamedAtStart()
    {
        QFETCH(bool, namedExists);
        QFETCH(bool, stateFile);
        QFETCH(QString, label);
        QFETCH(int, rows);
        WorkingFolder folder;
        QDir(folder.path()).mkdir("other");
        const QString named = folder.file("other/Named list.bcl");
        if (namedExists)
            writeList(named, kEntries);
        if (stateFile) {
            writeList(folder.file("state.bcl"), {kEntries[1]});
            writeBytes(folder.file("sel.dat"), "state.bcl\r\n");
        }
        // The window is constructed with the command-line list name.
        Window w(named);
        // Start-up reports an unreadable named list itself and carries on, so run sees no error
        // even though a message is shown.
        QVERIFY(w.start()); // start-up went on to its end
        const QStringList messages =
            namedExists
                ? QStringList{}
                : QStringList{QString("Cannot open file \"%1\". No such file or directory").arg(named)};
        QCOMPARE(w.desktop.messages, messages);
        QCOMPARE(w.label(), label);
        QCOMPARE(w.currentList.rows(), rows);
        QCOMPARE(w.listSize(), QString::number(rows - 1)); // the carnivals, not the trailing blank row
        w.close();
        // A named list that opened replaces the state file's entry with its full path, because it
        // lies outside the working folder. Otherwise a state file exists only if one was written
        // before.
        if (namedExists)
            QCOMPARE(readBytes(folder.file("sel.dat")), (named + "\r\n").toUtf8());
        else
            QCOMPARE(QFileInfo::exists(folder.file("sel.dat")), stateFile);
    }

    // An installed program writes neither into its own folder nor where it was started: the state
    // file goes to the configuration folder, the dialogs start in the documents folder and then
    // where the user last chose a list.
    void installedProgramKeepsItsStateInTheConfigurationFolder()
    {
        // Naming the program folder among the read-only folders marks the program as installed.
        WorkingFolder folder;
        for (const char* name : {"bin", "Documents", "lists"})
            QDir(folder.path()).mkdir(name);
        FakeFolders folders;
        folders.programFolder = folder.file("bin");
        folders.readOnlyFolders << folders.programFolder;
        folders.currentFolder = folder.path();
        folders.documentsFolder = folder.file("Documents");
        folders.configurationFolder = folder.file("config/vorlix-pro");
        const QString list = folder.file("lists/mine.bcl");
        writeList(list, kEntries);

        FakeDesktop desktop;
        CarnivalList current;
        CarnivalList newList;
        {
            // No state file exists yet, so reopenLastList finds nothing. The open dialog then
            // starts in Documents and takes lists/mine.bcl. The new-list save, with no name
            // queued, is cancelled but records the folder it started in. saveState writes the full
            // path into the configuration folder.
            ListFiles files(desktop, current, newList, folders);
            files.reopenLastList();
            desktop.fileNames.enqueue(list);
            files.openList();
            files.saveNewList(); // cancelled
            files.saveState();
        }
        // The second dialog starts in the lists folder because that is where the first dialog
        // chose a list.
        QCOMPARE(desktop.dialogFolders, (QStringList{folder.file("Documents"), folder.file("lists")}));
        QCOMPARE(readBytes(folder.file("config/vorlix-pro/sel.dat")), (list + "\r\n").toUtf8());
        QVERIFY(!QFileInfo::exists(folder.file("sel.dat")));

        // The current list is emptied so that the next run's reopen is the only thing that fills
        // it.
        current.replaceRows({}, current.columns());
        ListFiles next(desktop, current, newList, folders); // the next run
        QSignalSpy names(&next, &ListFiles::listNameChanged);
        next.reopenLastList();
        QCOMPARE(entriesOf(current).first(), kEntries.first());
        // The reopen announces the list's name exactly once, as "mine".
        QCOMPARE(names, QList<QList<QVariant>>{{QString("mine")}});
        next.openList(); // cancelled
        // The last-used folder is remembered across ListFiles objects, as it would be across runs.
        QCOMPARE(desktop.dialogFolders.last(), folder.file("lists"));
        QVERIFY(desktop.messages.isEmpty());
        // Nothing at all was written into the working folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{});
    }

    // Yes is queued as the answer to the conversion question.
    void oldFormatIsConvertedOnYes()
    {
        WorkingFolder folder;
        QFile::copy(QDir(TestPaths::kData).filePath("old-format.bcl"), folder.file("old.bcl"));
        writeBytes(folder.file("sel.dat"), "old.bcl\r\n");
        Window w;
        w.desktop.answers.enqueue(true);
        w.start();

        QCOMPARE(w.desktop.questions.size(), 1);
        QCOMPARE(w.desktop.questions[0].title, QString("VorlixPro v3"));
        QCOMPARE(w.desktop.questions[0].text, kConvertQuestion);
        QCOMPARE(w.desktop.questions[0].icon, Desktop::Icon::Question);
        QVERIFY(w.desktop.messages.isEmpty());
        // Names written in Windows-1252 by earlier versions come through intact.
        QCOMPARE(readBytes(folder.file("old.bcl")), QByteArray("Cars & Trucks\tPickups\t12\t34\t\r\n"
                                                               "Caf\xC3\xA9 Society\tNo Category\t56\t0\t\r\n"
                                                               "Name @ Home\tGarden\t78\t9\t\r\n"));
        QCOMPARE(w.currentList.rows(), 3); // no trailing blank row on this path
        QCOMPARE(w.currentList.entry(1), (CarnivalEntry{"Café Society", "No Category", "56", "0"}));
        QCOMPARE(w.listSize(), QString("3"));
        QCOMPARE(w.label(), QString("old"));

        // The next start reads the same state file and finds the list already in the current
        // format.
        Window next; // converted once: the next start loads it without asking
        next.start();
        QVERIFY(next.desktop.questions.isEmpty());
        QCOMPARE(next.listSize(), QString("3"));
    }

    void oldFormatIsLeftAloneOnNoAndAskedAgain()
    {
        WorkingFolder folder;
        QFile::copy(QDir(TestPaths::kData).filePath("old-format.bcl"), folder.file("old.bcl"));
        const QByteArray old = readBytes(folder.file("old.bcl"));
        writeBytes(folder.file("sel.dat"), "old.bcl\r\n");
        // Answering no on two starts in a row gets the question both times. The list is not loaded
        // and has no name, and neither file is touched.
        for (int start = 0; start < 2; ++start) {
            Window w;
            w.desktop.answers.enqueue(false);
            w.start();
            QCOMPARE(w.desktop.questions.size(), 1);
            QVERIFY(w.currentList.isEmptyList());
            QCOMPARE(w.listSize(), QString("0"));
            QCOMPARE(w.label(), QString());
            QVERIFY(!w.listFiles.listName());
            w.close();
            QCOMPARE(readBytes(folder.file("old.bcl")), old);
            QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("old.bcl\r\n"));
        }
    }

    // The first line contains an '@', yet the file is not taken for the old format: the queued yes
    // is never consumed and the file stays byte for byte.
    void currentListWithAnAtInItsFirstLineIsNotTakenForTheOldFormat()
    {
        WorkingFolder folder;
        writeList(folder.file("at.bcl"), {{"Blogging @ Home", "No Category", "5", "0"}});
        const QByteArray bytes = readBytes(folder.file("at.bcl"));
        writeBytes(folder.file("sel.dat"), "at.bcl\r\n");
        Window w;
        w.desktop.answers.enqueue(true);
        w.start();
        QVERIFY(w.desktop.questions.isEmpty());
        QCOMPARE(w.currentList.cell(0, 0), QString("Blogging @ Home"));
        QCOMPARE(w.listSize(), QString("1"));
        QCOMPARE(readBytes(folder.file("at.bcl")), bytes);
    }

    void stateFileIsWrittenAtCloseOnlyWithAName()
    {
        WorkingFolder folder;
        {
            Window w; // no name: an existing state file stays as it is
            // The window has no list name, so close must not overwrite this content.
            writeBytes(folder.file("sel.dat"), "keep me");
            w.close();
            QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("keep me"));
        }
        writeList(folder.file("list.bcl"), kEntries);
        writeBytes(folder.file("sel.dat"), "list.bcl\r\n");
        Window w;
        w.start();
        QSignalSpy focus(&w.currentList, &CarnivalList::focusRequested);
        clearAllRows(w.currentList); // clearing keeps the list's name
        QCOMPARE(w.label(), QString("list"));
        // The state file is removed, so finding it again shows that close wrote it anew.
        QFile::remove(folder.file("sel.dat"));
        w.close();
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("list.bcl\r\n"));
    }

    void failedWritesReportTheSystemReasonAndKeepTheOldFiles()
    {
        WorkingFolder folder;
        writeList(folder.file("list.bcl"), kEntries);
        writeBytes(folder.file("sel.dat"), "list.bcl\r\n");
        const QByteArray list = readBytes(folder.file("list.bcl"));
        Window w;
        w.start();
        w.currentList.setCell(0, 0, "Changed");
        {
            // While failing is alive, both writes fail: the save of list.bcl and the state file
            // written by close. That gives two messages.
            FailingWrites failing(folder.path());
            w.desktop.fileNames.enqueue(folder.file("list.bcl"));
            QVERIFY(!w.run(&ListFiles::saveCurrentList));
            w.close();
        }
        QCOMPARE(w.desktop.messages.size(), 2);
        // The message starts "Cannot" followed by create or write, depending on whether the
        // read-only folder or the size limit stopped the write.
        QVERIFY2(w.desktop.messages[0].startsWith(QString("Cannot ")) &&
                     w.desktop.messages[0].contains("list.bcl\". "),
                 qPrintable(w.desktop.messages[0]));
        QVERIFY2(w.desktop.messages[1].contains("sel.dat\". "), qPrintable(w.desktop.messages[1]));
        QCOMPARE(readBytes(folder.file("list.bcl")), list);
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("list.bcl\r\n"));
        // The edit stays in memory and the list keeps its name after the failed save.
        QCOMPARE(w.currentList.cell(0, 0), QString("Changed"));
        QCOMPARE(w.label(), QString("list"));
    }

    // A disk that fills up half-way through, whoever runs the test: beyond the file-size limit a
    // write fails with EFBIG as one on a full disk fails with ENOSPC. The limit is set in a child
    // of its own.
    void fullDiskReportsTheReasonAndKeepsTheOldFiles()
    {
        WorkingFolder folder;
        writeList(folder.file("list.bcl"), kEntries);
        writeBytes(folder.file("sel.dat"), "list.bcl\r\n");
        const QByteArray list = readBytes(folder.file("list.bcl"));
        // The lambda's messages, joined by newlines, come back as the report. An empty report
        // fails the test.
        const std::optional<QByteArray> report = reportFromChild([&] {
            Window w;
            w.start();
            w.currentList.setCell(0, 0, "Changed");
            w.desktop.fileNames.enqueue(folder.file("list.bcl"));
            {
                // A 4-byte limit lets neither file be written in full, so both writes fail
                // part-way.
                const FileSizeLimit limit(4);
                w.run(&ListFiles::saveCurrentList);
                w.close();
            }
            return w.desktop.messages.join(u'\n').toUtf8();
        });
        QVERIFY(report);

        // The expected reason is the system's own text for EFBIG, as strerror gives it.
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QCOMPARE(QString::fromUtf8(*report).split(u'\n'),
                 (QStringList{QString("Cannot write file \"%1\". %2").arg(folder.file("list.bcl"), reason),
                              QString("Cannot write file \"%1\". %2").arg(folder.file("sel.dat"), reason)}));
        QCOMPARE(readBytes(folder.file("list.bcl")), list);
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("list.bcl\r\n"));
        // Hidden files are listed too, so a temporary file left behind would show here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"list.bcl", "sel.dat"}));
    }
};

QTEST_GUILESS_MAIN(TestListFiles)
#include "TestListFiles.moc"
