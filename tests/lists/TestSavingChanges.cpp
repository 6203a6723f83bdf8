// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListFile.h"
#include "lists/ListTestSupport.h"
#include "lists/ListsFixture.h"
#include "lists/RowOperations.h"
#include "mock/FakeDesktop.h"

#include <QTest>

using namespace ListTest;

namespace {
using Answer = Desktop::Answer;

// The three entries written to disk before a window opens them. kAdded becomes a fourth row, so a
// saved file with four rows shows that the change reached it.
const QList<CarnivalEntry> kEntries = {
    {"Alpha Weekly", "No Category", "11", "0"},
    {"Beta Round-up", "Saving", "12", "5"},
    {"Gamma Carnival", "No Category", "13", "0"},
};
const CarnivalEntry kAdded{"Delta Digest", "Gardens", "14", "7"};

// As the window runs them, with the helpers of these tests.
struct Window : ListsFixture
{
    // The path is queued before openList runs so that the fake desktop returns it from the open
    // dialog.
    void open(const QString& path)
    {
        desktop.fileNames.enqueue(path);
        QVERIFY(run([this] { listFiles.openList(); }));
    }
    // As Add Item leaves it: the entry in the trailing blank row, no blank row after it.
    void addToCurrentList() { currentList.setEntry(currentList.rows() - 1, kAdded); }
    // Only the texts, in the order asked, so a test can compare the whole sequence of questions at
    // once.
    QStringList questionTexts() const
    {
        QStringList texts;
        for (const FakeDesktop::Question& question : desktop.questions)
            texts.append(question.text);
        return texts;
    }
};

// Writes the entries straight to a tab-delimited file, outside any window, so a test can start
// from a list already on disk.
void writeList(const QString& path, const QList<CarnivalEntry>& entries)
{
    CarnivalList grid;
    fill(grid, entries, false);
    saveTabDelimited(path, grid);
}
} // namespace

/// The save flow and the unsaved-changes question: nothing the user typed is lost by accident.
class TestSavingChanges final : public QObject
{
    Q_OBJECT

private slots:
    void saveStartsFromTheListsOwnFile()
    {
        WorkingFolder folder;
        QDir(folder.path()).mkdir("lists");
        const QString path = folder.file("lists/mine.bcl");
        writeList(path, kEntries);
        Window w;
        // No file is open and no name is queued, so this Save's dialog records the working folder.
        w.run([&] { w.listFiles.saveCurrentList(); });
        // Opening records the second folder, which is still the working folder.
        w.open(path);
        w.run([&] { w.listFiles.saveCurrentList(); });
        w.run([&] { w.listFiles.saveCurrentListAs(); });
        // The new list has no file yet, but its dialog records the lists folder of the file opened
        // above, not the working folder.
        w.run([&] { w.listFiles.saveNewList(); });
        // Without a file of their own the dialogs start in the working folder; with one, Save
        // offers that file and Save As its folder.
        QCOMPARE(w.desktop.dialogFolders, (QStringList{QDir::currentPath(), QDir::currentPath(), path,
                                                       folder.file("lists"), folder.file("lists")}));

        // The new list's dialog offers the file it was last saved to.
        fill(w.newList, kEntries, true);
        w.desktop.fileNames.enqueue(folder.file("lists/new.bcl"));
        QVERIFY(w.run([&] { w.listFiles.saveNewList(); }));
        // Once saved, the new list's next Save offers that very file, as the last recorded folder
        // shows.
        w.run([&] { w.listFiles.saveNewList(); });
        QCOMPARE(w.desktop.dialogFolders.last(), folder.file("lists/new.bcl"));
    }

    void replacingAnotherFileAsksFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        // Saving to the list's own file or to a name not yet on disk writes without a question.
        // Only another existing list is asked about, and a refusal leaves it untouched.
        QTest::newRow("the list's own file") << "mine.bcl" << false << false << true;
        QTest::newRow("a new name") << "fresh.bcl" << false << false << true;
        QTest::newRow("another list, replaced") << "other.bcl" << true << true << true;
        QTest::newRow("another list, kept") << "other.bcl" << false << true << false;
        QTest::newRow("typed without extension, kept") << "other" << false << true << false;
    }
    void replacingAnotherFileAsksFirst()
    {
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        WorkingFolder folder;
        writeList(folder.file("mine.bcl"), kEntries);
        writeList(folder.file("other.bcl"), {kAdded});
        Window w;
        w.open(folder.file("mine.bcl"));
        w.addToCurrentList();
        // The extension is added to the typed name before the existence check, so typing other
        // still asks about other.bcl.
        const QString target = folder.file(typed.endsWith(".bcl") ? typed : typed + ".bcl");
        // The target's bytes before saving, empty when it doesn't exist, to prove that a refused
        // replace writes nothing.
        const QByteArray before = QFileInfo::exists(target) ? readBytes(target) : QByteArray();

        // The answer is queued for every row but is only read when the question is actually asked.
        w.desktop.answers.enqueue(answer);
        w.desktop.fileNames.enqueue(folder.file(typed));
        QVERIFY(w.run([&] { w.listFiles.saveCurrentList(); }));

        QCOMPARE(w.questionTexts(), asked
                                        ? QStringList{"other.bcl already exists.\nDo you want to replace it?"}
                                        : QStringList{});
        CarnivalList saved;
        if (written) {
            // Four rows, the three opened plus kAdded, and the list now belongs to the file it was
            // written to.
            QCOMPARE(loadFile(target, u'\t', saved), 4);
            QCOMPARE(saved.entry(3), kAdded);
            QCOMPARE(w.listFiles.listFile(), std::optional<QString>(target));
        } else {
            // Declining keeps the other file byte for byte, keeps the list tied to mine.bcl and
            // keeps its changes unsaved.
            QCOMPARE(readBytes(target), before);
            QCOMPARE(w.listFiles.listFile(), std::optional<QString>(folder.file("mine.bcl")));
            QVERIFY(w.listFiles.hasUnsavedChanges());
        }
    }

    void everySaveSaysSoInTheStatusBar()
    {
        WorkingFolder folder;
        Window w;
        fill(w.currentList, kEntries, true);
        w.desktop.fileNames.enqueue(folder.file("Mine.bcl"));
        QVERIFY(w.run([&] { w.listFiles.saveCurrentList(); }));
        // The status names the file without its folder or extension and gives the number of
        // carnivals saved.
        QCOMPARE(w.status(), QString("Saved Mine (3 carnivals)"));

        fill(w.newList, {kAdded}, false);
        // The name is typed without .bcl, and the status still shows just New.
        w.desktop.fileNames.enqueue(folder.file("New"));
        QVERIFY(w.run([&] { w.listFiles.saveNewList(); }));
        QCOMPARE(w.status(), QString("Saved New (1 carnivals)"));
    }

    void changesAreTrackedUntilSaved()
    {
        WorkingFolder folder;
        writeList(folder.file("mine.bcl"), kEntries);
        Window w;
        QVERIFY(!w.listFiles.hasUnsavedChanges());
        w.open(folder.file("mine.bcl"));
        QVERIFY(!w.listFiles.hasUnsavedChanges()); // opening is no change
        w.currentList.setCurrentRow(2);
        QVERIFY(!w.listFiles.hasUnsavedChanges()); // nor is selecting a row
        // The status column shows history per carnival ref, here row 1's 12, and stays outside
        // what counts as an edit.
        w.currentList.setStatusColumnShown(true);
        w.currentList.setStatus("12", {"submitted 13/12/2026 10:02", "submitted", {}});
        QVERIFY(!w.listFiles.hasUnsavedChanges()); // nor what the history says of its rows
        w.addToCurrentList();
        QVERIFY(w.listFiles.hasUnsavedChanges());
        w.desktop.fileNames.enqueue(folder.file("mine.bcl"));
        // Saving back to the same file clears the unsaved state.
        QVERIFY(w.run([&] { w.listFiles.saveCurrentList(); }));
        QVERIFY(!w.listFiles.hasUnsavedChanges());
        // Deleting a row after the save marks the list modified again.
        w.run([&] { deleteGridRow(w.currentList, w.currentList.currentRow()); });
        QVERIFY(w.listFiles.currentListChanges().isModified());

        // A new list that changed but holds nothing has nothing to lose.
        Window fresh;
        // For the new list, unsaved changes also need content. Writing an entry counts, but
        // blanking it again leaves nothing to lose even though it changed.
        fresh.newList.setEntry(0, kAdded);
        QVERIFY(fresh.listFiles.hasUnsavedChanges());
        fresh.newList.setEntry(0, {});
        QVERIFY(!fresh.listFiles.hasUnsavedChanges());
    }

    void closingAsksToSaveEachChangedList_data()
    {
        QTest::addColumn<bool>("changeCurrent");
        QTest::addColumn<bool>("changeNew");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("currentSaved");

        // The opened list is asked about by its name without extension, the new list by a fixed
        // phrase.
        const QString current = "Save changes to mine?";
        const QString fresh = "Save changes to the new list?";
        QTest::newRow("nothing changed")
            << false << false << QList<Answer>{} << QStringList{} << true << false;
        QTest::newRow("discard") << true << false << QList<Answer>{Answer::Discard} << QStringList{current}
                                 << true << false;
        QTest::newRow("cancel") << true << false << QList<Answer>{Answer::Cancel} << QStringList{current}
                                << false << false;
        QTest::newRow("save") << true << false << QList<Answer>{Answer::Save} << QStringList{current} << true
                              << true;
        QTest::newRow("new list, cancel")
            << false << true << QList<Answer>{Answer::Cancel} << QStringList{fresh} << false << false;
        // The opened list is asked about before the new list. A Cancel at any question keeps the
        // window open and asks nothing more.
        QTest::newRow("both, discard then cancel")
            << true << true << QList<Answer>{Answer::Discard, Answer::Cancel} << QStringList{current, fresh}
            << false << false;
        QTest::newRow("both, discarded") << true << true << QList<Answer>{Answer::Discard, Answer::Discard}
                                         << QStringList{current, fresh} << true << false;
        QTest::newRow("cancel asks no further")
            << true << true << QList<Answer>{Answer::Cancel} << QStringList{current} << false << false;
    }
    void closingAsksToSaveEachChangedList()
    {
        QFETCH(bool, changeCurrent);
        QFETCH(bool, changeNew);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, closes);
        QFETCH(bool, currentSaved);
        WorkingFolder folder;
        writeList(folder.file("mine.bcl"), kEntries);
        const QByteArray before = readBytes(folder.file("mine.bcl"));
        Window w;
        w.open(folder.file("mine.bcl"));
        if (changeCurrent)
            w.addToCurrentList();
        if (changeNew)
            w.newList.setEntry(0, kAdded);
        // Choices are consumed in order, one for each question asked.
        for (Answer answer : answers)
            w.desktop.choices.enqueue(answer);
        w.desktop.fileNames.enqueue(folder.file("mine.bcl")); // Save's dialog, confirmed as offered

        QCOMPARE(w.confirmClose(), closes);
        QCOMPARE(w.questionTexts(), questions);
        // Every question carries the same fixed title.
        for (const FakeDesktop::Question& question : w.desktop.questions)
            QCOMPARE(question.title, QString("Vorlix Pro"));
        CarnivalList saved;
        loadFile(folder.file("mine.bcl"), u'\t', saved);
        // Only a Save answer writes the file, which then has four rows. Otherwise the three rows
        // written at the start remain, byte for byte.
        QCOMPARE(saved.rows(), currentSaved ? 4 : 3);
        if (!currentSaved)
            QCOMPARE(readBytes(folder.file("mine.bcl")), before);
    }

    void closingKeepsTheWindowWhenTheSaveDidNotHappen()
    {
        WorkingFolder folder;
        Window w;
        w.addToCurrentList(); // an unnamed list that holds a carnival
        // Save is chosen but no file name is queued, so the save dialog yields nothing and closing
        // is refused.
        w.desktop.choices.enqueue(Answer::Save);
        QVERIFY(!w.confirmClose()); // the save dialog was cancelled
        // A list without a file is called the current list in the question.
        QCOMPARE(w.questionTexts(), QStringList{"Save changes to the current list?"});

        w.desktop.choices.enqueue(Answer::Save);
        // The second attempt names the file kept; the save adds .bcl, the list takes kept as its
        // name and closing is allowed.
        w.desktop.fileNames.enqueue(folder.file("kept"));
        QVERIFY(w.confirmClose());
        QCOMPARE(w.listFiles.listName(), std::optional<QString>("kept"));
        // Closing writes sel.dat into the folder with the saved list's file name, extension
        // included, ended by CR LF.
        w.close();
        QCOMPARE(readBytes(folder.file("sel.dat")), QByteArray("kept.bcl\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSavingChanges)
#include "TestSavingChanges.moc"
