// SPDX-License-Identifier: GPL-3.0-or-later
// The answer copies' folders on a real temporary folder.
#include "site/AnswerCopies.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Gives UTC times on one fixed day at nine o'clock that differ only in second and millisecond,
// which become the last two fields of a run folder's name (at(1) ends in 090001-000), so folder
// names sort in run order.
QDateTime at(int second, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0, second, ms), Qt::UTC);
}

void touch(const QString& path)
{
    // QVERIFY here returns only from this helper, so a failed open leaves the calling test running
    // but already marked failed.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}
} // namespace

class TestAnswerCopies final : public QObject
{
    Q_OBJECT

private slots:
    void eachRunHasItsFolderAndEachAttemptItsFile()
    {
        QTemporaryDir dir;
        // The answers folder is expected to sit beside the given file, named "answers".
        const QString folder = AnswerCopies::folderBeside(dir.filePath("history.sqlite"));
        QCOMPARE(folder, dir.filePath("answers"));
        AnswerCopies copies(folder);
        // Before startRun there is no run folder, so no path is given out.
        QCOMPARE(copies.pathFor(7), QString()); // no run yet: nothing is kept
        QVERIFY(copies.startRun(at(1)));
        QCOMPARE(copies.pathFor(7), folder + "/20260301-090001-000/7.mhtml");
        // A second run in the same millisecond gets a folder of its own.
        AnswerCopies other(folder);
        // The first run already owns the plain name, so this run of the same millisecond gets the
        // suffix "-2".
        QVERIFY(other.startRun(at(1)));
        QCOMPARE(other.pathFor(7), folder + "/20260301-090001-000-2/7.mhtml");
    }

    void onlyTheLastRunsKeepTheirCopies()
    {
        QTemporaryDir dir;
        // The second argument is the number of runs kept; after five runs the folders of runs 1
        // and 2 must be gone.
        AnswerCopies copies(dir.path(), 3);
        // Something of the user's in the folder is never touched.
        QDir(dir.path()).mkdir("mine");
        for (int run = 1; run <= 5; ++run) {
            QVERIFY(copies.startRun(at(run)));
            // The attempt number here is the run number, so each run's folder holds one file.
            touch(copies.pathFor(run));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"20260301-090003-000", "20260301-090004-000", "20260301-090005-000", "mine"}));
        QVERIFY(QFile::exists(copies.pathFor(5)));
        // Runs of the same start keep their order by serial.
        AnswerCopies few(dir.path(), 1);
        QVERIFY(few.startRun(at(5)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"20260301-090005-000-2", "mine"}));
    }

    void theSettingBoundsTheKeptRuns_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("runs");
        QTest::newRow("missing") << QVariant() << AnswerCopies::kDefaultKeptRuns;
        QTest::newRow("set") << QVariant(5) << 5;
        // Text that is not a number and zero both fall back to the default, as does a missing key.
        QTest::newRow("text") << QVariant("many") << AnswerCopies::kDefaultKeptRuns;
        QTest::newRow("zero") << QVariant(0) << AnswerCopies::kDefaultKeptRuns;
    }

    void theSettingBoundsTheKeptRuns()
    {
        QFETCH(QVariant, value);
        QFETCH(int, runs);
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.ini");
        if (value.isValid()) {
            // The settings object is scoped so that it writes the file before keptRunsSetting
            // reads it.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(AnswerCopies::kKeptRunsKey, value);
        }
        QCOMPARE(AnswerCopies::keptRunsSetting(file), runs);
    }

    void aPictureStandsInForTheCopy()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("3.mhtml");
        // Neither the copy nor a picture exists yet, so nothing is reported.
        QCOMPARE(AnswerCopies::savedCopy(copy), QString());
        touch(dir.filePath("3.png"));
        // A picture with the same base name and a .png suffix is used while the copy is missing.
        QCOMPARE(AnswerCopies::savedCopy(copy), dir.filePath("3.png"));
        touch(copy);
        // Once the copy itself exists it is preferred over the picture.
        QCOMPARE(AnswerCopies::savedCopy(copy), copy);
        QCOMPARE(AnswerCopies::savedCopy({}), QString());
    }
};

QTEST_GUILESS_MAIN(TestAnswerCopies)
#include "TestAnswerCopies.moc"
