// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGHUP, SIGINT and SIGTERM into a Qt signal delivered by the event loop, so that a
/// request to end the program closes its window the way the user would, instead of killing it in
/// the middle of a run. Only one watcher may exist at a time.
class EndingSignalWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit EndingSignalWatcher(QObject* parent = nullptr);
    ~EndingSignalWatcher() override;
    EndingSignalWatcher(const EndingSignalWatcher&) = delete;
    EndingSignalWatcher& operator=(const EndingSignalWatcher&) = delete;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
