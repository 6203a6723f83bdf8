// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/OldListFormat.h"

#include <QTest>

class TestOldListFormat final : public QObject
{
    Q_OBJECT

private slots:
    void recognisesOldLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("old");
        // In an old line, ref, category ref, name and category are joined by @, @@ and @@@. Lines
        // in the tab form must not count as old, even when a name holds an @.
        QTest::newRow("old line") << "12@34@@Cars@@@Pickups" << true;
        QTest::newRow("current line") << "Cars\tPickups\t12\t34\t" << false;
        QTest::newRow("current line with an @ in a name") << "Blogging @ Home\tNo Category\t12\t0\t" << false;
        QTest::newRow("no @") << "plain" << false;
    }
    void recognisesOldLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, old);
        QCOMPARE(OldListFormat::isOldFormatLine(line), old);
    }

    void convertsLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("converted");
        // Conversion reorders the old fields into the tab form (name, category, carnival ref,
        // category ref), each ended by a tab. For example, 12@34@@Cars & Trucks@@@Pickups gives
        // Cars & Trucks, Pickups, 12, 34.
        QTest::newRow("whole line") << "12@34@@Cars & Trucks@@@Pickups"
                                    << "Cars & Trucks\tPickups\t12\t34\t";
        // Each separator is searched from where the previous one ended: first @, then @@, then
        // @@@. A later @ or @@ therefore stays inside the name or the category.
        QTest::newRow("@ inside the carnival name") << "78@9@@Name @ Home@@@Garden"
                                                    << "Name @ Home\tGarden\t78\t9\t";
        QTest::newRow("@@ inside the category name") << "1@2@@A@@@B @@ C"
                                                     << "A\tB @@ C\t1\t2\t";
        // After the first @ the text starts with @@ at once, so the category ref comes out empty.
        QTest::newRow("empty category ref") << "12@@@Cars@@@Pickups"
                                            << "Cars\tPickups\t12\t\t";
        // Missing parts become empty fields, so the result always has four tab-ended fields, even
        // for an empty line.
        QTest::newRow("no @@@") << "12@34@@Cars"
                                << "Cars\t\t12\t34\t";
        QTest::newRow("no @@") << "12@34"
                               << "\t\t12\t34\t";
        QTest::newRow("no separator") << "12"
                                      << "\t\t12\t\t";
        QTest::newRow("empty line") << ""
                                    << "\t\t\t\t";
    }
    void convertsLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, converted);
        QCOMPARE(OldListFormat::convertLine(line), converted);
    }
};

QTEST_GUILESS_MAIN(TestOldListFormat)
#include "TestOldListFormat.moc"
