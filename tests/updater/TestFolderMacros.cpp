// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/FolderMacros.h"

#include <QTest>

using namespace updater;

// Each row expands one text with fixed folders, showing that an expanded folder gains "/." and
// that anything not a complete, known, non-empty macro stays as text.
class TestFolderMacros final : public QObject
{
    Q_OBJECT

private slots:
    void expand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("application folder") << "{APP}/fonts"
                                            << "/opt/app/./fonts";
        // Letter case of the macro does not matter, and because temp already ends in '/' only "."
        // is appended, giving "/tmp/x/.".
        QTest::newRow("any letter case") << "{tmp}"
                                         << "/tmp/x/.";
        QTest::newRow("no Windows folder on Linux stays") << "{WIN}/Fonts"
                                                          << "{WIN}/Fonts";
        QTest::newRow("unknown name stays") << "{XYZ}/a{APP}"
                                            << "{XYZ}/a/opt/app/.";
        // The candidate runs from the first '{' to the '}', contains another '{' and is therefore
        // left as text, so {APP} inside it is not expanded either.
        QTest::newRow("brace inside a candidate is text") << "{a{APP}b"
                                                          << "{a{APP}b";
        QTest::newRow("unclosed") << "{APP"
                                  << "{APP";
        // PF is never set below, so its folder is empty and {PF} stays as written.
        QTest::newRow("an empty folder names none") << "{PF}/x"
                                                    << "{PF}/x";
        // The expansion is not scanned again, so "{SYS}" inside system's value survives.
        QTest::newRow("a folder holding a macro is not expanded again") << "{SYS}"
                                                                        << "/s/{SYS}/.";
    }

    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        FolderMacros folders;
        folders.current = "/opt/app";
        folders.temp = "/tmp/x/";
        folders.system = "/s/{SYS}";
        QCOMPARE(QString::fromStdString(folders.expandFolderMacros(text.toStdString())), expected);
    }
};

QTEST_GUILESS_MAIN(TestFolderMacros)
#include "TestFolderMacros.moc"
