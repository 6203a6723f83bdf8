// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateJob.h"

#include "update/UpdateEngine.h"

#include <QThread>

#include <utility>

UpdateJob::UpdateJob(UpdateEngine& engine, Work work, QObject* parent)
    : QObject(parent), m_engine(engine), m_work(std::move(work))
{}

UpdateJob::~UpdateJob()
{
    if (!m_worker)
        return;
    // Cancelling first makes the engine's blocking transfer return, so the wait below ends instead
    // of lasting a whole download.
    m_engine.cancel();
    m_worker->wait();
    delete m_worker;
}

void UpdateJob::start()
{
    if (m_worker)
        return;
    // The work captures this, so the thread must end before the job is freed.
    m_worker = QThread::create([this] {
        // An error must not escape the worker thread: it is said as a handler's error would be.
        try {
            m_succeeded = m_work(m_engine);
        } catch (const std::exception& error) {
            m_succeeded = false;
            // Called off the engine's thread, this queues the text; workerEnded() shows it through
            // showPendingMessages().
            m_engine.showMessage(QString::fromStdString(error.what()));
        }
    });
    connect(m_worker, &QThread::finished, this, &UpdateJob::workerEnded);
    m_worker->start();
}

void UpdateJob::cancel()
{
    if (m_worker)
        m_engine.cancel();
}

void UpdateJob::workerEnded()
{
    // finished is emitted as the run ends; waiting makes sure the thread has stopped before it is
    // deleted.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    m_engine.showPendingMessages();
    emit finished(m_succeeded);
}
