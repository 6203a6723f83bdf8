// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "update/UpdaterExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns "<missing>" instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestUpdaterExtractor final : public QObject
{
    Q_OBJECT

private slots:
    // The embedded updater comes out whole as an executable "wusetup.exe"; "wusetup.ex_" is gone
    // and an earlier "wusetup.exe" is replaced.
    void extractsTheEmbeddedUpdater()
    {
        QTemporaryDir dir;
        // An updater already at the target name lets the test check that extraction replaces it
        // instead of failing or writing beside it.
        QFile old(dir.filePath(QStringLiteral("wusetup.exe")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older updater");
        old.close();

        const QString path = UpdaterExtractor::extractUpdater(dir.path());
        QCOMPARE(path, dir.filePath(QStringLiteral("wusetup.exe")));
        // The extracted bytes must equal, byte for byte, the reference updater named by
        // TestPaths::kUpdater.
        QCOMPARE(ReadAll(path), ReadAll(QString::fromUtf8(TestPaths::kUpdater)));
        QVERIFY(QFileInfo(path).isExecutable());
        // QDir::Hidden is included so a leftover dot-file from a partial write would also be
        // listed; exactly one file may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wusetup.exe"});

        // It runs: a process id that is no number is its one early error.
        QProcess updater;
        updater.start(path, {QStringLiteral("nope")});
        // The five-second bound turns a hanging updater into a failed check instead of a blocked
        // test.
        QVERIFY(updater.waitForFinished(5000));
        QCOMPARE(updater.exitCode(), 1);
    }

    void unwritableFolderIsAnError()
    {
        QTemporaryDir dir;
        // Nothing creates this nested path, so the output folder does not exist and extraction has
        // nowhere to write.
        const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
        QVERIFY_THROWS_EXCEPTION(UpdaterExtractError, UpdaterExtractor::extractUpdater(missing));
    }

    // A damaged resource fails and leaves neither file behind, nor touches an earlier updater.
    void damagedResourceIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not compressed") << QByteArray("MZ plain bytes");
        // The explicit length of 23 is needed because the literal holds NUL bytes; without it
        // QByteArray would stop at the first NUL and the row would test a shorter input.
        QTest::newRow("truncated") << QByteArray("SZDD\x88\xF0\x27\x33"
                                                 "Ae\x00\x10\x00\x00\xff"
                                                 "abcdefgh",
                                                 23);
    }

    void damagedResourceIsAnError()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString resource = dir.filePath(QStringLiteral("UPD"));
        QFile file(resource);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // An earlier updater in the output folder must survive a failed extraction with its
        // content unchanged.
        QFile old(out + QStringLiteral("/wusetup.exe"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The two-argument overload reads the compressed data from the given path instead of the
        // embedded resource.
        QVERIFY_THROWS_EXCEPTION(UpdaterExtractError, UpdaterExtractor::extractUpdater(out, resource));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"wusetup.exe"});
        QCOMPARE(ReadAll(out + QStringLiteral("/wusetup.exe")), QByteArray("old"));
    }

    void missingResourceIsAnError()
    {
        QTemporaryDir dir;
        // ":/NO_SUCH" names a Qt resource path that is not registered, so opening it fails and the
        // extractor must throw.
        QVERIFY_THROWS_EXCEPTION(UpdaterExtractError,
                                 UpdaterExtractor::extractUpdater(dir.path(), QStringLiteral(":/NO_SUCH")));
    }
};

QTEST_GUILESS_MAIN(TestUpdaterExtractor)
#include "TestUpdaterExtractor.moc"
