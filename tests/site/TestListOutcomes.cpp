// SPDX-License-Identifier: GPL-3.0-or-later
// A list's outcome column, fed from a real submission history in a temporary folder.
#include "lists/CarnivalList.h"
#include "lists/ListFile.h"
#include "site/ListOutcomes.h"
#include "site/SqliteSubmissionHistory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Outcome = SubmissionAttempt::Outcome;

void fill(CarnivalList& list)
{
    // The third field of each row is the carnival ref that outcomes are matched on; rows 0 and 3
    // share ref 1, and ref 2 is the only one with a real category.
    list.replaceRows({{"Alpha", "No Category", "1", "0"},
                      {"Beta", "Gardens", "2", "7"},
                      {"Gamma", "No Category", "3", "0"},
                      {"Alpha again", "No Category", "1", "0"}},
                     4);
}

// Every attempt gets the same fixed UTC time and HTTP status 200, so tests can build the expected
// display text from that time.
qint64 record(SqliteSubmissionHistory& history, const QString& permalink, const QString& ref, Outcome outcome,
              const QString& reason = {})
{
    SubmissionAttempt a;
    a.permalink = permalink;
    a.carnivalRef = ref;
    a.time = QDateTime(QDate(2026, 12, 13), QTime(10, 2), Qt::UTC);
    const qint64 id = history.add(a);
    history.finish(id, outcome, reason, 200);
    return id;
}

// Reads the status column of a row in the given role, as text.
QString shown(const CarnivalList& list, int row, int role = Qt::DisplayRole)
{
    return list.data(list.index(row, list.statusColumn()), role).toString();
}
} // namespace

class TestListOutcomes final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary folder per test gives each test an empty history, so no outcome leaks
        // between tests.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(history.open(dir->filePath("history.sqlite")));
    }
    void cleanup() { history.close(); }

    void eachRowShowsItsCarnivalsLatestOutcomeForThePost()
    {
        // Failed and then Submitted for the same post and ref: only the later outcome shows.
        record(history, "http://blog/p", "1", Outcome::Failed, "HTTP 500");
        record(history, "http://blog/p", "1", Outcome::Submitted);
        record(history, "http://blog/p", "2", Outcome::Refused, "Closed for entries");
        record(history, "http://blog/other", "3", Outcome::Submitted);
        CarnivalList list;
        fill(list);
        ListOutcomes outcomes(history, list);
        // columnCount includes the added status column, while columns() still reports the four
        // fields the rows hold.
        QCOMPARE(list.columnCount(), 5);
        QCOMPARE(list.columns(), 4);
        outcomes.setPermalink("HTTP://blog/p/");

        // The expected time is the recorded UTC time in local time and the locale's short format,
        // so the check holds in any time zone.
        const QString when = QLocale().toString(
            QDateTime(QDate(2026, 12, 13), QTime(10, 2), Qt::UTC).toLocalTime(), QLocale::ShortFormat);
        QCOMPARE(shown(list, 0), "submitted " + when);
        QCOMPARE(shown(list, 0, CarnivalList::StatusKindRole), QString("submitted"));
        QCOMPARE(shown(list, 3), "submitted " + when); // the same carnival twice: the same outcome
        QCOMPARE(shown(list, 1), "refused " + when);
        // The tooltip appends the reason after a colon; the accessible text leaves it out.
        QCOMPARE(shown(list, 1, Qt::ToolTipRole), "refused " + when + ": Closed for entries");
        QCOMPARE(shown(list, 1, Qt::AccessibleTextRole), "refused " + when);
        QCOMPARE(shown(list, 2), QString()); // another post's outcome is not this one's

        // Another post shows its own; no post shows nothing.
        outcomes.setPermalink("http://blog/other");
        QCOMPARE(shown(list, 0), QString());
        QCOMPARE(shown(list, 2, CarnivalList::StatusKindRole), QString("submitted"));
        outcomes.setPermalink({});
        QCOMPARE(shown(list, 2), QString());
    }

    // rowOutcome updates the rows holding that ref while the run goes on, without waiting for the
    // history.
    void aRunUpdatesRowsAsTheyEnd()
    {
        CarnivalList list;
        fill(list);
        ListOutcomes outcomes(history, list);
        outcomes.setPermalink("http://blog/p");
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Row 2 holds ref 3; one dataChanged is expected, covering the status column.
        outcomes.rowOutcome("3", Outcome::Unknown, now, "no answer");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().column(), list.statusColumn());
        QCOMPARE(shown(list, 2, CarnivalList::StatusKindRole), QString("unknown"));
        // Unknown is displayed as "outcome unknown" while its kind stays "unknown".
        QVERIFY(shown(list, 2).startsWith("outcome unknown "));
        // A skipped row keeps what it showed.
        outcomes.rowOutcome("3", Outcome::Skipped, now);
        QCOMPARE(shown(list, 2, CarnivalList::StatusKindRole), QString("unknown"));
        // A later Failed outcome replaces the unknown one.
        outcomes.rowOutcome("3", Outcome::Failed, now, "connection refused");
        QCOMPARE(shown(list, 2, CarnivalList::StatusKindRole), QString("failed"));

        // A list opened anew shows the history's outcomes for its own carnivals.
        record(history, "http://blog/p", "9", Outcome::Submitted);
        // Replacing the rows re-reads the history for the current permalink, so ref 9 shows
        // without calling setPermalink again.
        list.replaceRows({{"Nine", "No Category", "9", "0"}}, 4);
        QCOMPARE(shown(list, 0, CarnivalList::StatusKindRole), QString("submitted"));
    }

    // The status column is display only and must never change what the list saves.
    void theStatusNeverReachesTheListFile()
    {
        CarnivalList plain;
        fill(plain);
        CarnivalList shownList;
        fill(shownList);
        ListOutcomes outcomes(history, shownList);
        outcomes.setPermalink("http://blog/p");
        outcomes.rowOutcome("1", Outcome::Submitted, QDateTime::currentDateTimeUtc());
        // Encoding and raw rows of the list showing outcomes equal those of an identical list with
        // no outcomes attached.
        QCOMPARE(ListFile::encode(shownList), ListFile::encode(plain));
        QCOMPARE(shownList.rawRows(), plain.rawRows());
    }

private:
    // Held by pointer so init can make a new folder for each test.
    std::unique_ptr<QTemporaryDir> dir;
    SqliteSubmissionHistory history;
};

QTEST_GUILESS_MAIN(TestListOutcomes)
#include "TestListOutcomes.moc"
