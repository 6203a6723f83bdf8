// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdaterTestFiles.h"
#include "updater/SzddExpander.h"

#include <QTemporaryDir>
#include <QTest>

using namespace updater;
using namespace UpdaterTestFiles;

// Checks how SzddExpander restores file names, reads headers and expands files, using files
// written by the mscompress tool.
class TestSzddExpander final : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot and removed with the test object.
    QTemporaryDir m_dir;

private slots:
    void expandedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<char>("missing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("restored") << "wusetup.ex_" << 'e' << "wusetup.exe";
        // With a zero missing character, the trailing underscore is dropped: app.exe_ becomes
        // app.exe.
        QTest::newRow("mscompress stores none") << "app.exe_" << '\0' << "app.exe";
        // A name that does not end in an underscore stays unchanged, whatever the header stores.
        QTest::newRow("no underscore stays") << "app.exe" << 'x' << "app.exe";
        QTest::newRow("underscore inside stays") << "my_app" << 'x' << "my_app";
        // The result is decoded as UTF-8 before the comparison, so the byte 0xE9 must come back as
        // the UTF-8 form of é.
        QTest::newRow("code page character") << "caf_" << '\xE9' << "caf\u00E9";
        // An empty result: the header would make no file name of it.
        QTest::newRow("slash") << "app.ex_" << '/' << "";
        // Separators, colons and control characters would change where the file lands, so each of
        // them yields the empty name.
        QTest::newRow("backslash") << "app.ex_" << '\\' << "";
        QTest::newRow("colon") << "app.ex_" << ':' << "";
        QTest::newRow("control character") << "app.ex_" << '\x01' << "";
        // Names that become "." or "..", also as the last part of a path, are refused as well.
        QTest::newRow("becomes dot") << "_" << '.' << "";
        QTest::newRow("becomes dot dot") << "._" << '.' << "";
        QTest::newRow("becomes dot dot in a folder") << "sub/._" << '.' << "";
        // Dropping the underscore from "_" leaves nothing, and that counts as no name.
        QTest::newRow("becomes nothing") << "_" << '\0' << "";
    }

    void expandedName()
    {
        QFETCH(QString, name);
        QFETCH(char, missing);
        QFETCH(QString, expected);
        // The name goes in and comes out as UTF-8 bytes.
        QCOMPARE(QString::fromStdString(SzddExpander::expandedName(name.toStdString(), missing)), expected);
    }

    // Files made by Debian's mscompress (the COMPRESS tool's format) expand correctly.
    void expandsMscompressFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("16 bytes") << QByteArray("0123456789abcdef");
        QTest::newRow("text") << QByteArray("hello hello hello world\n").repeated(300);
        QTest::newRow("mixed") << MixedContent(150000, 11);
    }

    void expandsMscompressFiles()
    {
        QFETCH(QByteArray, data);
        const QString plain =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".bin"));
        QVERIFY(Write(plain, data));
        // mscompress writes its result beside the input, with an underscore appended to the name,
        // which the next line relies on.
        QVERIFY(RunTool(QStringLiteral("mscompress"), {plain}, m_dir.path()));
        const QString compressed = plain + QLatin1Char('_');
        const auto header = SzddExpander::readHeader(Std(compressed));
        QVERIFY(header);
        // The header must record the original size, which the expander later compares against the
        // output.
        QCOMPARE(header->length, static_cast<std::uint32_t>(data.size()));
        const QString expanded = m_dir.filePath(QStringLiteral("expanded.bin"));
        std::string error;
        QVERIFY2(SzddExpander::expand(Std(compressed), Std(expanded), error), error.c_str());
        QCOMPARE(Read(expanded), data);
    }

    void plainFileHasNoHeader()
    {
        const QString path = m_dir.filePath(QStringLiteral("plain"));
        // Text that only begins with "SZDD" lacks the rest of the signature, so no header is
        // found. The same holds for a file that does not exist.
        Write(path, "SZDD but not really a header");
        QVERIFY(!SzddExpander::readHeader(Std(path)));
        QVERIFY(!SzddExpander::readHeader(Std(m_dir.filePath(QStringLiteral("absent")))));
    }

    // libmspack reports success on a truncated file; the length in the header catches it.
    void truncatedFileFails()
    {
        const QString plain = m_dir.filePath(QStringLiteral("long.bin"));
        QVERIFY(Write(plain, MixedContent(60000, 5)));
        QVERIFY(RunTool(QStringLiteral("mscompress"), {plain}, m_dir.path()));
        const QByteArray compressed = Read(plain + QLatin1Char('_'));
        const QString truncated = m_dir.filePath(QStringLiteral("truncated.bi_"));
        // Keeping half of the compressed bytes makes the expansion stop short of the length in the
        // header.
        Write(truncated, compressed.left(compressed.size() / 2));
        std::string error;
        QVERIFY(!SzddExpander::expand(Std(truncated), Std(m_dir.filePath(QStringLiteral("out"))), error));
        // The failure must be reported as damage, not as some other error.
        QVERIFY(error.find("damaged") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestSzddExpander)
#include "TestSzddExpander.moc"
