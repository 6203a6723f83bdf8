// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdaterTestFiles.h"
#include "mock/FileSizeLimit.h"
#include "updater/UpdaterOs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace UpdaterTestFiles;

namespace {

// Makes pidfd_open fail with ENOSYS in this process from now on, as an old kernel or a sandbox does.
bool refuseProcessDescriptors()
{
    // Loads the system call number; on a match with pidfd_open the jump offset 0 falls through to
    // the ENOSYS return, and otherwise it skips one statement to ALLOW.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // An unprivileged process may install a seccomp filter only after PR_SET_NO_NEW_PRIVS, and the
    // filter cannot be removed, so it is only used inside the lambda given to reportFromChild.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

class TestUpdaterOs final : public QObject
{
    Q_OBJECT

private slots:
    void waitReturnsForEndedProcesses()
    {
        QElapsedTimer timer;
        timer.start();
        // An ended child that nobody has reaped yet, as the application may be for its parent.
        const pid_t zombie = ::fork();
        // The child exits at once and the test does not reap it yet, so it stays a zombie.
        if (zombie == 0)
            ::_exit(0);
        // Gives the child time to exit before the wait is checked.
        QTest::qWait(100);
        std::string error;
        QVERIFY(UpdaterOs::waitForProcessEnd(zombie, error));
        ::waitpid(zombie, nullptr, 0);
        // An id that names no process (any more).
        QVERIFY(UpdaterOs::waitForProcessEnd(zombie, error));
        // Ids of zero and below also count as ended instead of failing.
        QVERIFY(UpdaterOs::waitForProcessEnd(0, error));
        QVERIFY(UpdaterOs::waitForProcessEnd(-5, error));
        // The 2000 ms bound shows that none of the four calls actually waited.
        QVERIFY(timer.elapsed() < 2000);
    }

    void waitLastsUntilTheProcessEnds()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::usleep(400000);
            ::_exit(0);
        }
        QElapsedTimer timer;
        timer.start();
        std::string error;
        QVERIFY(UpdaterOs::waitForProcessEnd(child, error));
        // The child sleeps 400 ms, so at least 300 ms proves a real wait while leaving a margin
        // for the time fork takes.
        QVERIFY(timer.elapsed() >= 300);
        ::waitpid(child, nullptr, 0);
    }

    // The way without process descriptors: a grandchild waits for its parent, which ends once the
    // test lets it; the grandchild notes the wait's result in a marker file.
    void waitForParentLastsUntilTheParentEnds()
    {
        QTemporaryDir dir;
        const QByteArray marker = QFile::encodeName(dir.filePath(QStringLiteral("ended")));
        // The middle process blocks reading this pipe, and it ends only when the test closes the
        // write end.
        int release[2];
        QVERIFY(::pipe(release) == 0);
        const pid_t middle = ::fork();
        if (middle == 0) {
            ::close(release[1]);
            const pid_t parent = ::getpid();
            if (::fork() == 0) {
                ::alarm(10); // a wait that never ends must not outlive the test
                std::string error;
                const char* result = UpdaterOs::waitForParentEnd(parent, error) ? "ended" : "failed";
                const int fd = ::open(marker.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::_exit(fd >= 0 && ::write(fd, result, std::strlen(result)) > 0 ? 0 : 1);
            }
            char byte = 0;
            // Retries a read interrupted by a signal; any other outcome, including end of file,
            // lets the middle process exit.
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(release[0]);
        QTest::qWait(300);
        // While the middle process is still held by the pipe, the grandchild must still be waiting
        // and so must not have written the marker.
        QVERIFY(!QFileInfo::exists(QFile::decodeName(marker)));
        ::close(release[1]);
        QCOMPARE(::waitpid(middle, nullptr, 0), middle);
        // Read gives "<missing>" until the grandchild writes the marker, so this polls for up to
        // 5000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(Read(QFile::decodeName(marker)), QByteArray("ended"), 5000);
    }

    // Without process descriptors an ended or unreaped process still causes no wait, and a running
    // one that is not our parent is reported instead of being waited for blindly.
    void waitWithoutProcessDescriptors()
    {
        const pid_t other = ::fork();
        if (other == 0) {
            ::pause();
            ::_exit(0);
        }
        const auto report = reportFromChild([other] {
            if (!refuseProcessDescriptors())
                return QByteArray("no seccomp");
            std::string error;
            const pid_t zombie = ::fork();
            if (zombie == 0)
                ::_exit(0);
            siginfo_t info{};
            ::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT);
            // The bool results print as 1 or 0.
            QByteArray result = "zombie " + QByteArray::number(UpdaterOs::waitForProcessEnd(zombie, error));
            ::waitpid(zombie, nullptr, 0);
            result += ", gone " + QByteArray::number(UpdaterOs::waitForProcessEnd(zombie, error));
            result += ", other " + QByteArray::number(UpdaterOs::waitForProcessEnd(other, error));
            // error keeps the message of the last failing call, the one about other.
            return result + ": " + QByteArray::fromStdString(error);
        });
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        QVERIFY(report);
        // Skips where installing the filter failed rather than report a false failure.
        if (*report == "no seccomp")
            QSKIP("system calls cannot be filtered here");
        QCOMPARE(*report, "zombie 1, gone 1, other 0: the system cannot report the end of process " +
                              QByteArray::number(other) + " (" + std::strerror(ENOSYS) +
                              ") and it is not the updater's parent");
    }

    void waitForParentRefusesAnyOtherProcess()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        std::string error;
        QVERIFY(!UpdaterOs::waitForParentEnd(child, error));
        // The refusal must name the process that was refused.
        QVERIFY2(QString::fromStdString(error).contains(QString::number(child)), error.c_str());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // The updater and the program must agree on where "WUPDATE.INI" lies.
    void documentsFolderAgreesWithTheProgram_data()
    {
        QTest::addColumn<QByteArray>("userDirs");
        QTest::newRow("no user-dirs.dirs") << QByteArray();
        QTest::newRow("set relative to home") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
        // The '@' is replaced with the temporary folder's path before the file is written.
        QTest::newRow("absolute") << QByteArray("# comment\nXDG_DOCUMENTS_DIR=\"@/elsewhere\"\n");
    }

    void documentsFolderAgreesWithTheProgram()
    {
        QFETCH(QByteArray, userDirs);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString config = dir.filePath(QStringLiteral("config"));
        // Creates every folder that a row can name, so that each candidate exists for both
        // lookups.
        QDir().mkpath(config);
        QDir().mkpath(home + QStringLiteral("/Papers"));
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
        if (!userDirs.isEmpty())
            Write(config + QStringLiteral("/user-dirs.dirs"), userDirs.replace('@', dir.path().toUtf8()));
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Both lookups are pointed at the temporary home and config folders.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        const QString ours = QString::fromStdString(UpdaterOs::documentsFolder());
        const QString program = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Restores the environment before QCOMPARE, because a failing compare leaves the test
        // function early.
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(ours, program);
    }
};

QTEST_GUILESS_MAIN(TestUpdaterOs)
#include "TestUpdaterOs.moc"
