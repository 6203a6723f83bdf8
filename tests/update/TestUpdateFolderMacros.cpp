// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakeFolders.h"
#include "update/FolderMacros.h"

#include <QTest>

class TestUpdateFolderMacros final : public QObject
{
    Q_OBJECT

private:
    // Fake folder source handed to every expansion call; its three paths are set once in
    // initTestCase and read by all data rows.
    FakeFolders m_folders;

private slots:
    // The temp path has no trailing slash and the documents path has one, so the macro rows below
    // check that both end up with the same '/.' ending.
    void initTestCase()
    {
        m_folders.currentFolder = "/";
        m_folders.tempFolder = "/tmp/user";
        m_folders.documentsFolder = "/home/user/Documents/";
    }

    // Each row gives an input folder and the exact string normalizeFolder must return; in the rows
    // ending in '/.', a trailing separator in the input is not doubled before it.
    void normalize_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("root") << "/"
                              << "/.";
        QTest::newRow("plain") << "/home/user"
                               << "/home/user/.";
        QTest::newRow("trailing separator") << "/home/user/"
                                            << "/home/user/.";
        QTest::newRow("drive folder") << "C:/Program Files/"
                                      << "C:/Program Files";
        QTest::newRow("drive root") << "C:/"
                                    << "C:/.";
    }

    void normalize()
    {
        QFETCH(QString, folder);
        QFETCH(QString, normalized);
        QCOMPARE(::normalizeFolder(folder), normalized);
    }

    // APP, TMP and DOC resolve to the fake current, temp and documents folders after
    // normalization, as '/tmp/user' becomes '/tmp/user/.'; WIN, SYS, PF and unknown names are
    // expected to give an empty string with these fakes.
    void folderForMacro_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("APP") << "APP"
                             << "/.";
        QTest::newRow("TMP") << "TMP"
                             << "/tmp/user/.";
        QTest::newRow("DOC") << "DOC"
                             << "/home/user/Documents/.";
        QTest::newRow("WIN names no folder here") << "WIN"
                                                  << "";
        QTest::newRow("SYS") << "SYS"
                             << "";
        QTest::newRow("PF") << "PF"
                            << "";
        QTest::newRow("unknown") << "XYZ"
                                 << "";
    }

    void folderForMacro()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(::folderForMacro(name, m_folders), folder);
    }

    // Names match without regard to case, and a macro that is unknown or resolves to an empty
    // folder is copied verbatim while scanning goes on, so '{XYZ}{TMP}' still expands its second
    // macro. A '{' opens a name running to the next '}'; if that name holds another '{', as in
    // '{X{TMP}', the whole span stays literal, and a lone '}' or an unclosed '{' is plain text.
    void expand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("APP on a root folder") << "{APP}/file.exe"
                                              << "/./file.exe";
        QTest::newRow("lower case name") << "{tmp}/a"
                                         << "/tmp/user/./a";
        QTest::newRow("two macros") << "{TMP}|{DOC}"
                                    << "/tmp/user/.|/home/user/Documents/.";
        QTest::newRow("unknown macro stays") << "{XYZ}/a"
                                             << "{XYZ}/a";
        QTest::newRow("unknown then known") << "{XYZ}{TMP}"
                                            << "{XYZ}/tmp/user/.";
        QTest::newRow("no folder stays") << "{WIN}/a"
                                         << "{WIN}/a";
        QTest::newRow("nested braces") << "{{TMP}}"
                                       << "{{TMP}}";
        QTest::newRow("brace in name") << "{X{TMP}"
                                       << "{X{TMP}";
        QTest::newRow("unclosed") << "a{TMP"
                                  << "a{TMP";
        QTest::newRow("stray close") << "a}{TMP}"
                                     << "a}/tmp/user/.";
        QTest::newRow("no macro") << "http://h/x.inf"
                                  << "http://h/x.inf";
    }

    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        QCOMPARE(::expandFolderMacros(text, m_folders), expanded);
    }

    void folderNameIsNeverExpandedAgain()
    {
        // A folder whose own name holds a macro is literal text: no second expansion, no endless loop.
        FakeFolders odd;
        odd.tempFolder = "/tmp/{TMP}";
        QCOMPARE(::expandFolderMacros("{TMP}/x", odd), QStringLiteral("/tmp/{TMP}/./x"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateFolderMacros)
#include "TestUpdateFolderMacros.moc"
