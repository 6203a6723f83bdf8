// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/UpdaterCommandLine.h"

#include <QStringList>
#include <QTest>

using namespace updater;

namespace {

// Converts the split result into a QStringList so that it can be compared against the QStringList
// column that split_data fills.
QStringList ToList(const std::vector<std::string>& parameters)
{
    QStringList list;
    for (const std::string& parameter : parameters)
        list << QString::fromStdString(parameter);
    return list;
}

} // namespace

class TestUpdaterCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("parameters");
        // A backslash is no escape here: in "C:\Temp\" the quote after the backslash still closes,
        // giving C:\Temp\, and " " gives one parameter that is a single blank.
        QTest::newRow("the handoff's example")
            << "1234 X C:\\App\\app.exe \" \" \"C:\\Temp\\\" app.exe"
            << QStringList{"1234", "X", "C:\\App\\app.exe", " ", "C:\\Temp\\", "app.exe"};
        QTest::newRow("quoted application path and parameters")
            << "77 L \"C:\\Program Files\\App\\app.exe\" -auto \"/tmp/\" a.exe b.dll"
            << QStringList{"77", "L", "C:\\Program Files\\App\\app.exe", "-auto", "/tmp/", "a.exe", "b.dll"};
        // Quotes switch quoting on and off inside a word and are dropped, so a"b c"d becomes the
        // single parameter ab cd.
        QTest::newRow("quotes inside a word are removed") << "a\"b c\"d e" << QStringList{"ab cd", "e"};
        QTest::newRow("runs of blanks") << "  1   2  " << QStringList{"1", "2"};
        // A quoted nothing still counts as a parameter, unlike the runs of blanks in the row
        // above, which only separate.
        QTest::newRow("empty quotes give an empty parameter") << "1 \"\" 3" << QStringList{"1", "", "3"};
        QTest::newRow("backslash before a closing quote") << "\"a\\\" b" << QStringList{"a\\", "b"};
        QTest::newRow("unclosed quote runs to the end") << "1 \"two three" << QStringList{"1", "two three"};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void split()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, parameters);
        QCOMPARE(ToList(UpdaterCommandLine::split(commandLine.toStdString())), parameters);
    }

    void positions()
    {
        // Parameters map by position: 0 is processId, 1 logFlag, 2 applicationPath, 3
        // applicationParameters, 4 sourceFolder, and every one from 5 on is a component.
        const auto line = UpdaterCommandLine::fromParameters(
            UpdaterCommandLine::split("1234 X /app/app \" \" \"/tmp/\" app data.dll"));
        QCOMPARE(line.processId, std::string("1234"));
        QCOMPARE(line.logFlag, std::string("X"));
        QCOMPARE(line.applicationPath, std::string("/app/app"));
        QCOMPARE(line.applicationParameters, std::string(" "));
        QCOMPARE(line.sourceFolder, std::string("/tmp/"));
        QCOMPARE(line.components, (std::vector<std::string>{"app", "data.dll"}));

        // A list shorter than the fixed positions leaves the missing fields and components empty.
        const auto shortLine = UpdaterCommandLine::fromParameters({"5"});
        QCOMPARE(shortLine.processId, std::string("5"));
        QVERIFY(shortLine.applicationPath.empty());
        QVERIFY(shortLine.components.empty());
    }
};

QTEST_GUILESS_MAIN(TestUpdaterCommandLine)
#include "TestUpdaterCommandLine.moc"
