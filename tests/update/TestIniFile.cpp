// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

class TestIniFile final : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover readString's parsing rules: section and key names ignore case, and a key that
    // is not found gives the fallback "<default>".
    void readString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString fallback = "<default>";
        QTest::newRow("plain") << "[update]\ndescr=New\n"
                               << "update"
                               << "descr"
                               << "New";
        QTest::newRow("names ignore case") << "[UpDate]\nDESCR=New"
                                           << "update"
                                           << "Descr"
                                           << "New";
        // Only the first "=" splits the line, so later ones stay in the value.
        QTest::newRow("after the first =") << "[f]\nurl=http://h/g?a=1&b=2"
                                           << "f"
                                           << "url"
                                           << "http://h/g?a=1&b=2";
        QTest::newRow("trimmed") << "[f]\n  key  =  some value  \n"
                                 << "f"
                                 << "key"
                                 << "some value";
        // One pair of matching outer quotes, double or single, is removed. The inner pair
        // survives, and unmatched quotes stay in the value.
        QTest::newRow("quotes removed once") << "[f]\nk=\"\"a b\"\""
                                             << "f"
                                             << "k"
                                             << "\"a b\"";
        QTest::newRow("single quotes") << "[f]\nk='a b'"
                                       << "f"
                                       << "k"
                                       << "a b";
        QTest::newRow("unmatched quotes stay") << "[f]\nk=\"a b'"
                                               << "f"
                                               << "k"
                                               << "\"a b'";
        QTest::newRow("empty value") << "[f]\nk="
                                     << "f"
                                     << "k"
                                     << "";
        QTest::newRow("CRLF lines") << "[f]\r\nk=v\r\nj=w\r\n"
                                    << "f"
                                    << "k"
                                    << "v";
        QTest::newRow("missing key") << "[f]\nk=v"
                                     << "f"
                                     << "j" << fallback;
        QTest::newRow("missing section") << "[f]\nk=v"
                                         << "g"
                                         << "k" << fallback;
        QTest::newRow("key of another section") << "[f]\nk=v\n[g]\nj=w"
                                                << "g"
                                                << "k" << fallback;
        // A key before any section header belongs to no section.
        QTest::newRow("before any section") << "k=v\n[f]"
                                            << "f"
                                            << "k" << fallback;
        QTest::newRow("comment") << "[f]\n;k=v"
                                 << "f"
                                 << "k" << fallback;
        // With duplicate keys, the first one is read.
        QTest::newRow("first key wins") << "[f]\nk=1\nk=2"
                                        << "f"
                                        << "k"
                                        << "1";
        // A section that appears again is read as the same section, so k in the second [f] is
        // found.
        QTest::newRow("repeated section") << "[f]\na=1\n[g]\n[f]\nk=2"
                                          << "f"
                                          << "k"
                                          << "2";
        // Blanks inside the brackets are trimmed from the section name.
        QTest::newRow("blank section name") << "[ files ]\ncount=2"
                                            << "files"
                                            << "count"
                                            << "2";
    }

    void readString()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(IniFile::fromText(text).readString(section, key, "<default>"), value);
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint32>("number");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("dollar hex") << "$FF" << 255;
        QTest::newRow("0x hex") << "0x10" << 16;
        // 0xFFFFFFFF is beyond the qint32 maximum 2147483647, so it is rejected rather than
        // wrapped to −1.
        QTest::newRow("hex beyond int") << "0XFFFFFFFF" << 99;
        QTest::newRow("largest hex") << "$7FFFFFFF" << 2147483647;
        QTest::newRow("hex too wide") << "$1FFFFFFFF" << 99;
        // The lowest qint32 is written as −2147483647 − 1, because 2147483648 on its own does not
        // fit in an int.
        QTest::newRow("lowest") << "-2147483648" << qint32(-2147483647 - 1);
        QTest::newRow("too large") << "2147483648" << 99;
        QTest::newRow("trailing text") << "12abc" << 99;
        QTest::newRow("decimal point") << "1.5" << 99;
        QTest::newRow("empty") << "" << 99;
        QTest::newRow("blanks around") << "  5 " << 5;
        // Quotes are removed before the number is parsed, and surrounding blanks are trimmed, so
        // both rows read as numbers.
        QTest::newRow("quoted") << "\"7\"" << 7;
        QTest::newRow("bare prefix") << "$" << 99;
        // The updater's rule: no "+", no sign with a prefix.
        QTest::newRow("plus") << "+3" << 99;
        QTest::newRow("minus before dollar") << "-$10" << 99;
        QTest::newRow("minus after dollar") << "$-10" << 99;
        QTest::newRow("minus after 0x") << "0x-10" << 99;
        // Values that only 64-bit parsing could hold are still rejected.
        QTest::newRow("smallest 64-bit") << "-9223372036854775808" << 99;
        QTest::newRow("below 64-bit") << "-9223372036854775809" << 99;
    }

    void readInteger()
    {
        QFETCH(QString, value);
        QFETCH(qint32, number);
        // 99 is the fallback, so every rejected value reads back as 99.
        QCOMPARE(IniFile::fromText("[s]\nk=" + value).readInteger("s", "k", 99), number);
    }

    void readFlag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << "k=1" << false << true;
        // Only the number 1 is on. A 2 reads as off even when the default is on, and a hex "$1"
        // counts as on.
        QTest::newRow("2") << "k=2" << true << false;
        QTest::newRow("hex 1") << "k=$1" << false << true;
        // A value that is not a number falls back to the default, just like a missing key.
        QTest::newRow("word") << "k=yes" << false << false;
        QTest::newRow("word, default on") << "k=yes" << true << true;
        QTest::newRow("missing, default on") << "" << true << true;
        QTest::newRow("missing, default off") << "" << false << false;
    }

    void readFlag()
    {
        QFETCH(QString, text);
        QFETCH(bool, defaultValue);
        QFETCH(bool, on);
        QCOMPARE(IniFile::fromText("[s]\n" + text).readFlag("s", "k", defaultValue), on);
    }

    void readsFileEncodings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.inf");
        // Each write truncates the file, so each reading sees only the bytes of its own write.
        const auto write = [&](const QByteArray& bytes) {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
        };
        // A UTF-8 byte-order mark followed by UTF-8 text.
        write("\xEF\xBB\xBF[update]\ndescr=Gr\xC3\xBC\xC3\x9F"
              "e");
        QCOMPARE(IniFile(path).readString("update", "descr"), QString::fromUtf8("Grüße"));
        write("[update]\ndescr=Gr\xFC\xDF"
              "e"); // not UTF-8: read byte for byte
        // Bytes that are not valid UTF-8 are mapped one to one to the code points of the same
        // value, which gives the same text here.
        QCOMPARE(IniFile(path).readString("update", "descr"), QString::fromUtf8("Grüße"));
        QVERIFY(IniFile(path).sectionExists("UPDATE"));
        // A file that does not exist has no sections. The check fails quietly instead of raising
        // an error.
        QVERIFY(!IniFile(dir.filePath("missing")).sectionExists("update"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
