// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/UpdaterOs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace UpdaterOs {
namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The documents folder as the desktop names it in user-dirs.dirs, the way the program's own
// toolkit finds it, so both sides agree on where "WUPDATE.INI" lies.
std::string xdgDocumentsFolder(const std::string& home)
{
    std::string config = environmentValue("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(dirs, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return withoutTrailingSlash(value);
    }
    return {};
}

bool processIsGoneOrZombie(int processId)
{
    if (::kill(processId, 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string content;
    if (!std::getline(stat, content))
        return true;
    const auto close = content.rfind(')');
    return close != std::string::npos && close + 2 < content.size() && content[close + 2] == 'Z';
}

// Takes a parent-death signal that arrived although it was no longer awaited, so that it does not
// end the process once it is unblocked.
void discardPendingSignal(const sigset_t& signals)
{
    sigset_t pending;
    int received = 0;
    if (::sigpending(&pending) == 0 && ::sigismember(&pending, SIGUSR1) == 1)
        ::sigwait(&signals, &received);
}

} // namespace

bool waitForProcessEnd(int processId, std::string& error)
{
    if (processId <= 0)
        return true;
    const long fd = ::syscall(SYS_pidfd_open, processId, 0);
    if (fd < 0) {
        if (errno == ESRCH || errno == EINVAL)
            return true;
        // No descriptor (an old kernel, or a sandbox refusing the call). A zombie counts as ended,
        // since its parent may never reap it while we wait.
        const std::string reason = std::strerror(errno);
        if (processIsGoneOrZombie(processId))
            return true;
        if (::getppid() != processId) {
            error = "the system cannot report the end of process " + std::to_string(processId) + " (" +
                    reason + ") and it is not the updater's parent";
            return false;
        }
        return waitForParentEnd(processId, error);
    }
    // The descriptor becomes readable once the process has ended, also when that happened between
    // the id being handed to us and the descriptor being opened: then poll answers at once.
    pollfd entry{static_cast<int>(fd), POLLIN, 0};
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(static_cast<int>(fd));
    return true;
}

bool waitForParentEnd(int processId, std::string& error)
{
    if (::getppid() != processId) {
        error = "process " + std::to_string(processId) + " is not the updater's parent";
        return false;
    }
    sigset_t signals;
    ::sigemptyset(&signals);
    ::sigaddset(&signals, SIGUSR1);
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    if (::prctl(PR_SET_PDEATHSIG, SIGUSR1) != 0) {
        error = std::string("the end of the parent process cannot be awaited: ") + std::strerror(errno);
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    // The parent may have ended before the request took effect; then no signal comes. The signal
    // also comes when only the parent's thread that started us ends, and anyone may send SIGUSR1:
    // the parent has ended only once we have a new one.
    int received = 0;
    while (::getppid() == processId)
        ::sigwait(&signals, &received);
    ::prctl(PR_SET_PDEATHSIG, 0);
    discardPendingSignal(signals);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return true;
}

std::string currentFolder()
{
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    return withoutTrailingSlash(buffer.c_str());
}

std::string tempFolder()
{
    const std::string temp = environmentValue("TMPDIR");
    return temp.empty() ? std::string("/tmp") : withoutTrailingSlash(temp);
}

std::string documentsFolder()
{
    const std::string home = withoutTrailingSlash(environmentValue("HOME"));
    if (home.empty())
        return {};
    const std::string xdg = xdgDocumentsFolder(home);
    return xdg.empty() ? home + "/Documents" : xdg;
}

bool runAndWait(const std::string& program, std::string& error)
{
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    const int result = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        error = std::strerror(result);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        error = "the program could not be executed";
        return false;
    }
    return true;
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int result = ::posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return result == 0;
}

std::optional<unsigned> fileMode(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

bool setFileMode(const std::string& path, unsigned mode)
{
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::string createUniqueFile(const std::string& folder, const std::string& prefix, std::string& error)
{
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return {};
    }
    ::close(fd);
    return pattern;
}

std::string createUniqueFolder(const std::string& folder, const std::string& prefix, std::string& error)
{
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::strerror(errno);
        return {};
    }
    return pattern;
}

void killSelf()
{
    ::kill(::getpid(), SIGKILL);
    std::_Exit(137);
}

bool flushToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

} // namespace UpdaterOs
