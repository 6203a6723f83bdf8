// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "UpdaterTestFiles.h"
#include "updater/SzddCompressor.h"
#include "updater/SzddExpander.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace updater;
using namespace UpdaterTestFiles;

// Compresses buffers with SzddCompressor, then checks the header bytes, byte-exact round trips
// through SzddExpander and msexpand, the failures of compressFile, and the command-line build
// tool.
class TestSzddCompressor final : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every slot and is removed with the test object. Rows reuse the
    // same file names and overwrite the previous row's files.
    QTemporaryDir m_dir;

    QString compressToFile(const QByteArray& data, const QString& name)
    {
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size()));
        // 'e' is handed to compress as the character that the header records for the last letter
        // of the name.
        const std::vector<std::uint8_t> compressed = SzddCompressor::compress(bytes, 'e');
        const QString path = m_dir.filePath(name);
        Write(path, QByteArray(reinterpret_cast<const char*>(compressed.data()),
                               static_cast<int>(compressed.size())));
        return path;
    }

private slots:
    void header()
    {
        const QString path = compressToFile(QByteArray(70000, 'x'), QStringLiteral("h.ex_"));
        const QByteArray file = Read(path);
        // The literal is split because a \x escape would otherwise swallow the hex digits 'A' and
        // 'e' that follow it. The signature is followed by the mode letter 'A' and the missing
        // character.
        QCOMPARE(file.left(10), QByteArray("SZDD\x88\xF0\x27\x33"
                                           "Ae"));
        QCOMPARE(file.mid(10, 4), QByteArray("\x70\x11\x01\x00", 4)); // 70000 little endian
        // A literal costs a byte plus a flag bit, so coding only literals would grow the data.
        // Staying under 8750 bytes for 70000 equal bytes proves that back-references are emitted.
        QVERIFY(file.size() < 70000 / 8);
        // Reading the header back checks that the length and the missing character survive in the
        // form the expander parses.
        const auto header = SzddExpander::readHeader(Std(path));
        QVERIFY(header);
        QCOMPARE(header->length, 70000u);
        QCOMPARE(header->missingChar, 'e');
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("a small real executable") << Read(QStringLiteral("/bin/true"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("Z");
        QTest::newRow("one blank") << QByteArray(" ");
        // SZDD readers start with the window filled with spaces, so blank rows exercise matches
        // that point into that initial content, including runs longer than the window.
        QTest::newRow("all blanks, longer than the window") << QByteArray(10000, ' ');
        QTest::newRow("blanks then text")
            << QByteArray(30, ' ') + QByteArray("abcabcabcabc") + QByteArray(5000, ' ');
        QTest::newRow("one repeated byte") << QByteArray(9000, '\0');
        // Runs of 4096 bytes put the boundaries of repeated content at distances of whole
        // multiples of 4096.
        QTest::newRow("period of the window")
            << QByteArray(4096, 'a') + QByteArray(4096, 'b') + QByteArray(4096, 'a');
        QTest::newRow("mixed") << MixedContent(200000, 7);
        QByteArray random(100000, '\0');
        // A fixed seed makes the random row the same on every run.
        unsigned state = 99;
        for (char& byte : random) {
            state = state * 1664525u + 1013904223u;
            // Only the top 8 bits of the linear congruential state are taken, because its low bits
            // repeat with short periods. The result is data that barely compresses, which
            // exercises the literal path.
            byte = static_cast<char>(state >> 24);
        }
        QTest::newRow("random") << random;
        QTest::newRow("the updater") << Read(QString::fromUtf8(TestPaths::kUpdater));
    }

    // Every shape must come back byte for byte through libmspack and through msexpand.
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        QVERIFY(data != "<missing>");
        const QString compressed = compressToFile(data, QStringLiteral("r.ex_"));

        const QString expanded = m_dir.filePath(QStringLiteral("r.exe"));
        std::string error;
        // VERIFY2 shows the expander's own error text when the expansion fails.
        QVERIFY2(SzddExpander::expand(Std(compressed), Std(expanded), error), error.c_str());
        QCOMPARE(Read(expanded), data);

        // msexpand writes byte by byte: seconds per megabyte.
        if (data.size() > 1000000)
            return;
        QProcess msexpand;
        // msexpand reads the compressed file on standard input and writes the expansion to
        // standard output, which is compared whole.
        msexpand.setStandardInputFile(compressed);
        msexpand.start(QStringLiteral("msexpand"), {});
        QVERIFY(msexpand.waitForFinished(30000));
        QCOMPARE(msexpand.exitCode(), 0);
        QCOMPARE(msexpand.readAllStandardOutput(), data);
    }

    void compressFileErrors()
    {
        std::string error;
        // A missing input file must fail and leave a reason in error.
        QVERIFY(!SzddCompressor::compressFile(Std(m_dir.filePath(QStringLiteral("missing"))),
                                              Std(m_dir.filePath(QStringLiteral("out"))), 'e', error));
        QVERIFY(!error.empty());
        Write(m_dir.filePath(QStringLiteral("in")), "data");
        // An output in a folder that does not exist must also fail. Only the result is checked
        // here, since error still holds the text from the first call.
        QVERIFY(!SzddCompressor::compressFile(Std(m_dir.filePath(QStringLiteral("in"))),
                                              Std(m_dir.filePath(QStringLiteral("no/such/folder/out"))), 'e',
                                              error));
    }

    // The build tool restores the name's last character: wusetup.ex_ expands to wusetup.exe.
    void toolMakesTheEmbeddedForm()
    {
        const QString input = m_dir.filePath(QStringLiteral("tool-in"));
        Write(input, MixedContent(5000, 3));
        const QString output = m_dir.filePath(QStringLiteral("wusetup.ex_"));
        // The tool takes the input, the output, and the name the file expands to. It must record
        // 'e', the last character of wusetup.exe, in the header.
        QVERIFY(RunTool(QString::fromUtf8(TestPaths::kBuildDir) + QStringLiteral("/vorlix-szdd"),
                        {input, output, QStringLiteral("wusetup.exe")}, m_dir.path()));
        const auto header = SzddExpander::readHeader(Std(output));
        QVERIFY(header);
        QCOMPARE(SzddExpander::expandedName("wusetup.ex_", header->missingChar), std::string("wusetup.exe"));
        // A call with only the input must make the tool fail.
        QVERIFY(!RunTool(QString::fromUtf8(TestPaths::kBuildDir) + QStringLiteral("/vorlix-szdd"), {input},
                         m_dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestSzddCompressor)
#include "TestSzddCompressor.moc"
