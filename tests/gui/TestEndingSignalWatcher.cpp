// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndingSignalWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

// The ending signals reach the event loop as a Qt signal instead of ending the process.
class TestEndingSignalWatcher final : public QObject
{
    Q_OBJECT

private slots:
    void endingSignalsArriveThroughTheEventLoop()
    {
        EndingSignalWatcher watcher;
        QSignalSpy received(&watcher, &EndingSignalWatcher::received);
        for (const int number : {SIGHUP, SIGINT, SIGTERM})
            QVERIFY(std::raise(number) == 0);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received[0][0].toInt(), SIGHUP);
        QCOMPARE(received[2][0].toInt(), SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestEndingSignalWatcher)
#include "TestEndingSignalWatcher.moc"
