// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "lists/ListFile.h"
#include "lists/ListTestSupport.h"

#include <QTest>

using namespace ListTest;

namespace {
// Path of a checked-in sample file under the test data folder TestPaths::kData.
QString fixture(const char* name)
{
    return QDir(TestPaths::kData).filePath(QString::fromLatin1(name));
}

// Each encoded fixture in readsEveryEncoding is expected to load to exactly these entries.
const QList<CarnivalEntry> kUnicodeEntries = {
    {"Café Carnival", "Crème & Brûlée", "101", "7"},
    {"Ωmega Reviews 日本", "No Category", "202", "0"},
};
} // namespace

class TestListFile final : public QObject
{
    Q_OBJECT

private slots:
    // A row already holding P0..P3 shows which cells a line reaches.
    void splitsLinesIntoCells_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("columns");

        QTest::newRow("four fields") << QByteArray("a\tb\tc\td\t") << QStringList{"a", "b", "c", "d"} << 4;
        // A field counts only once a TAB ends it. Here "d" has no TAB after it and is dropped, so
        // cell 3 keeps P3.
        QTest::newRow("no final TAB loses the last field")
            << QByteArray("a\tb\tc\td") << QStringList{"a", "b", "c", "P3"} << 4;
        // Cell 0 is emptied even when the line holds no TAB, while cells 1 to 3 keep their earlier
        // values.
        QTest::newRow("no TAB empties the first cell only")
            << QByteArray("abc") << QStringList{"", "P1", "P2", "P3"} << 4;
        QTest::newRow("empty line") << QByteArray("") << QStringList{"", "P1", "P2", "P3"} << 4;
        QTest::newRow("empty fields") << QByteArray("\t\t\t\t") << QStringList{"", "", "", ""} << 4;
        // Five TAB-ended fields widen the grid to five columns.
        QTest::newRow("five fields add a column")
            << QByteArray("a\tb\tc\td\te\t") << QStringList{"a", "b", "c", "d", "e"} << 5;
    }
    void splitsLinesIntoCells()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, cells);
        QFETCH(int, columns);
        QTemporaryDir dir;
        const QString path = dir.filePath("one.bcl");
        // The line ends in CRLF, as saveTabDelimited writes its lines.
        writeBytes(path, line + "\r\n");
        CarnivalList grid;
        // The row is preset with P0..P3 so that any cell the line does not reach shows its old
        // value.
        grid.setEntry(0, {"P0", "P1", "P2", "P3"});

        // loadFile returns how many lines it read.
        QCOMPARE(loadFile(path, u'\t', grid), 1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.columns(), columns);
        for (int column = 0; column < cells.size(); ++column)
            QCOMPARE(grid.cell(column, 0), cells[column]);
    }

    void readsEveryEncoding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<CarnivalEntry>>("entries");

        QTest::newRow("UTF-8 with mark") << fixture("list-utf8-bom.bcl") << kUnicodeEntries;
        QTest::newRow("UTF-16 LE") << fixture("list-utf16le.bcl") << kUnicodeEntries;
        QTest::newRow("UTF-16 BE") << fixture("list-utf16be.bcl") << kUnicodeEntries;
        // The curly quotes and euro sign exist in Windows-1252 but not in Latin-1, so they show
        // the file is decoded as Windows-1252. The lines end in LF alone.
        QTest::newRow("Windows-1252, LF") << fixture("list-cp1252.bcl")
                                          << QList<CarnivalEntry>{{"Café “Quoted” €", "Déjà vu", "303", "9"},
                                                                  {"Plain", "No Category", "404", "0"}};
    }
    void readsEveryEncoding()
    {
        QFETCH(QString, file);
        QFETCH(QList<CarnivalEntry>, entries);
        CarnivalList grid;
        QCOMPARE(loadFile(file, u'\t', grid), int(entries.size()));
        QCOMPARE(entriesOf(grid), entries);
    }

    void growsTheGridButNeverShrinksIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("two.bcl");
        // Two lines over a three-row grid: rows 0 and 1 are overwritten, and row 2 is left as it
        // was.
        writeBytes(path, "a\t\t1\t0\t\r\nb\t\t2\t0\t\r\n");
        CarnivalList grid;
        fill(grid, {{"x", "", "", ""}, {"y", "", "", ""}, {"z", "kept", "9", "9"}}, false);

        QCOMPARE(loadFile(path, u'\t', grid), 2);
        QCOMPARE(grid.rows(), 3);
        // cell takes the column first: cell(0, 1) is column 0 of row 1, which is "b".
        QCOMPARE(grid.cell(0, 1), QString("b"));
        QCOMPARE(grid.entry(2), (CarnivalEntry{"z", "kept", "9", "9"}));
    }

    // A wide first line sets the column count; the other rows keep only the cells they hold.
    void wideFirstLineDoesNotWidenEveryRow()
    {
        // The first line holds "w", "v" and 2000 empty fields, each ended by a TAB, so 2002 fields
        // in all. It is followed by 2000 short lines.
        constexpr int kTabs = 2000;
        constexpr int kShortLines = 2000;
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.bcl");
        writeBytes(path, "w\tv\t" + QByteArray(kTabs, '\t') + "\r\n" +
                             QByteArray("a\t\t1\t0\t\r\n").repeated(kShortLines));
        CarnivalList grid;

        // 2000 short lines plus the wide first line give 2001 lines read.
        QCOMPARE(loadFile(path, u'\t', grid), kShortLines + 1);
        QCOMPARE(grid.columns(), kTabs + 2); // the first line's last TAB is not counted
        QCOMPARE(grid.entry(0), (CarnivalEntry{"w", "v", "", ""}));
        QCOMPARE(grid.entry(kShortLines), (CarnivalEntry{"a", "", "1", "0"}));
        // Short rows hold no cell at the wide line's columns, and reading one gives an empty
        // string.
        QCOMPARE(grid.cell(kTabs, kShortLines), QString());
        qsizetype cells = 0;
        for (const QStringList& row : grid.rawRows())
            cells += row.size();
        // The file is 2006 + 2000 × 9 = 20006 bytes, so at most 40012 cells are allowed. Padding
        // every row to 2002 columns would store 2001 × 2002 = 4006002 cells.
        QVERIFY2(cells <= 2 * QFileInfo(path).size(), qPrintable(QString::number(cells)));
    }

    void fileWithNoLineLeavesTheGridAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // A file holding only the UTF-8 mark counts as having no line.
        QTest::newRow("only the UTF-8 mark") << QByteArray("\xEF\xBB\xBF");
    }
    void fileWithNoLineLeavesTheGridAlone()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.bcl");
        writeBytes(path, bytes);
        CarnivalList grid;
        QCOMPARE(loadFile(path, u'\t', grid), 0);
        QVERIFY(grid.isEmptyList());
    }

    void unreadableFileThrowsTheSystemReasonAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing.bcl");
        CarnivalList grid;
        grid.setEntry(0, {"keep", "", "1", "0"});
        // The missing file makes loadFile throw std::runtime_error, whose text ends in the
        // system's reason. The grid is checked afterwards to show it was left untouched.
        try {
            loadFile(path, u'\t', grid);
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromStdString(error.what()),
                     QString("Cannot open file \"%1\". No such file or directory").arg(path));
        }
        QCOMPARE(grid.cell(0, 0), QString("keep"));
    }

    void writesTheFormatExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bcl");
        CarnivalList grid;
        fill(grid, {{"A", "No Category", "1", "0"}, {"", "", "", ""}, {"Ü", "Cat", "2", "5"}}, true);
        // Setting column 4 widens the grid, but the output has four fields per row.
        grid.setCell(4, 0, "fifth"); // columns past the fourth are never written
        // A successful save moves the current row to the last row: 3 entries plus the trailing
        // blank give rows 0..3, so row 3.
        grid.setCurrentRow(1);

        saveTabDelimited(path, grid);
        // The output starts with the UTF-8 mark, and every field ends in a TAB with CRLF after
        // each row. The blank middle row is written as four TABs, while the trailing blank row is
        // not written, and the Ü cell comes out as UTF-8.
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"
                                             "A\tNo Category\t1\t0\t\r\n"
                                             "\t\t\t\t\r\n"
                                             "\xC3\x9C\tCat\t2\t5\t\r\n"));
        QCOMPARE(grid.currentRow(), 3);
    }

    void writesEveryRowWithoutTrailingBlankAndOnlyTheMarkForAnEmptyList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bcl");
        CarnivalList grid;
        saveTabDelimited(path, grid);
        // An empty grid writes only the UTF-8 mark.
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"));

        fill(grid, {{"A", "", "1", "0"}, {"B", "", "2", "0"}}, false);
        saveTabDelimited(path, grid);
        QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBF"
                                             "A\t\t1\t0\t\r\nB\t\t2\t0\t\r\n"));
    }

    // These letters, including one outside the Basic Multilingual Plane, have no Windows-1252
    // form, so they survive only if the file is written and read back as UTF-8.
    void roundTripKeepsLettersOutsideWindows1252()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("round.bcl");
        const QList<CarnivalEntry> entries = {
            {"Ωmega 日本 😀", "Łódź", "1", "0"}, {"Plain", "No Category", "2", "0"}, {"Ŝ€", "Ж", "3", "4"}};
        CarnivalList saved;
        fill(saved, entries, true);
        saveTabDelimited(path, saved);

        CarnivalList loaded;
        // 3 and not 4: the trailing blank row was not written.
        QCOMPARE(loadFile(path, u'\t', loaded), 3);
        QCOMPARE(entriesOf(loaded), entries);
    }

    void fixFileWritesUtf8WithoutMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.bcl");
        writeBytes(path, "old content that is longer than the new\r\n");
        // fixFile takes ready-made lines and writes them as UTF-8 with CRLF and no mark. It
        // replaces the longer old content completely rather than overwriting its start.
        fixFile({"Café\t\t1\t0\t", "B\t\t2\t0\t"}, path);
        QCOMPARE(readBytes(path), QByteArray("Caf\xC3\xA9\t\t1\t0\t\r\nB\t\t2\t0\t\r\n"));
    }

    // The old file stays whole whatever stops the write, and the reason is the system's.
    void failedWriteLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("folder does not exist") << "missing";
    }
    void failedWriteLeavesTheOldFileWhole()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath("lists");
        QDir().mkpath(folder);
        QString path = QDir(folder).filePath("list.bcl");
        const QByteArray old = "\xEF\xBB\xBFOld\t\t1\t0\t\r\n";
        writeBytes(path, old);
        // "folder" makes the target the lists folder itself, and "missing" points into a folder
        // that does not exist. In both cases the old file stays in place to be compared.
        if (how == "folder") {
            path = folder;
        } else if (how == "missing") {
            path = dir.filePath("nowhere/list.bcl");
        }
        CarnivalList grid;
        // The entry is longer than the 4 bytes FailingWrites allows when it must use a size limit.
        fill(grid, {{"New entry long enough to pass any small limit", "", "2", "0"}}, true);

        QString message;
        bool bySizeLimit = false;
        {
            // FailingWrites lives only inside this block, so the folder's permissions are restored
            // before the checks read it.
            std::optional<FailingWrites> failing;
            if (how == "read-only")
                bySizeLimit = failing.emplace(folder).bySizeLimit();
            try {
                saveTabDelimited(path, grid);
            } catch (const std::runtime_error& error) {
                message = QString::fromStdString(error.what());
            }
        }
        if (bySizeLimit)
            qInfo("root ignores the read-only folder: a file-size limit failed the write instead");
        // Depending on where the write stopped, the text begins "Cannot create file" or "Cannot
        // write file" with the path, and the system's reason follows `". `.
        QVERIFY2(message.startsWith(QString("Cannot create file \"%1\". ").arg(path)) ||
                     message.startsWith(QString("Cannot write file \"%1\". ").arg(path)),
                 qPrintable(message));
        // Text after the first `". ` shows that a system reason was given.
        QVERIFY2(!message.section("\". ", 1).isEmpty(), qPrintable(message));
        QCOMPARE(readBytes(QDir(folder).filePath("list.bcl")), old);
        // Hidden files are listed too, so a temporary file left behind by a failed write would
        // show here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.bcl"}); // no temp left
        // A failed save does not create the missing folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
        // Unlike a successful save, a failed one leaves the current row at 0.
        QCOMPARE(grid.currentRow(), 0);
    }
};

QTEST_GUILESS_MAIN(TestListFile)
#include "TestListFile.moc"
