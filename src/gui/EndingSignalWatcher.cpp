// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndingSignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler can reach only globals. A value of -1 means that no pair is open.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
// Entry i holds the previous action for kSignals[i]; the destructor puts each one back.
struct sigaction g_previous[3] = {};

// Only async-signal-safe work here: the number goes through the pipe to the event loop.
extern "C" void forwardSignal(int number)
{
    // Only one byte is written per signal, so the number must fit in an unsigned char.
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}
} // namespace

EndingSignalWatcher::EndingSignalWatcher(QObject* parent) : QObject(parent)
{
    // If the pair cannot be made, m_notifier stays null and no handler is installed, and the
    // destructor then does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndingSignalWatcher::readSignal);
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the handler interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

EndingSignalWatcher::~EndingSignalWatcher()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void EndingSignalWatcher::readSignal()
{
    unsigned char byte = 0;
    // Each read takes one byte, so each signal delivered emits received once.
    if (::read(g_pipe[0], &byte, 1) == 1)
        emit received(byte);
}
