// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QThread;
class UpdateEngine;

/// One step of the update engine (a fetch, the control file check, the release download) run on a
/// worker thread, so that the window goes on while it works. The engine's progress arrives by its
/// own signal; cancel() stops the transfer under way. finished() comes on the job's thread, after
/// what the engine had to say has been shown. The engine must not be used elsewhere meanwhile.
class UpdateJob final : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<bool(UpdateEngine& engine)>;

    UpdateJob(UpdateEngine& engine, Work work, QObject* parent = nullptr);
    /// Waits for a step still under way: a job outlived by its work would leave it running on a
    /// freed engine.
    ~UpdateJob() override;

    void start();
    void cancel();
    bool isRunning() const { return m_worker != nullptr; }

signals:
    void finished(bool succeeded);

private:
    void workerEnded();

    UpdateEngine& m_engine;
    Work m_work;
    QThread* m_worker = nullptr;
    bool m_succeeded = false;
};
