// SPDX-License-Identifier: GPL-3.0-or-later
// 200 MB from a loopback server, once as the wizard fetches it (an UpdateJob on a worker thread,
// its progress queued to this thread's event loop) and once with the curl command-line program, in
// the same run and from the same server. Goal: at least 0.8 of curl's throughput. The CPU time of
// the whole process per download is reported too.

#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "mock/LocalHttpServer.h"
#include "update/UpdateEngine.h"
#include "update/UpdateJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// 200 MiB, that is 209,715,200 bytes. It is both the server's body length and the size each
// finished file must have.
constexpr qsizetype kSize = 200 * 1024 * 1024;

LocalHttpServer* g_server = nullptr;
QTemporaryDir* g_dir = nullptr;
// Zero means nothing has been recorded yet. Otherwise it holds the fastest single download in
// seconds.
double g_bestEngine = 0; // seconds
double g_bestCurl = 0;
double g_engineCpu = 0; // seconds of process CPU time over every engine download
int g_engineRuns = 0;

// Counts CPU time across every thread of this process, so the worker thread's work is included. A
// curl download runs in another process and is not counted.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString address()
{
    return g_server->url(QStringLiteral("/21214/updates/release.bin"));
}

// Feeds the manual timing and keeps the minimum. With best 0 and 1.2 s, best becomes 1.2; a later
// 1.0 s lowers it to 1.0.
void record(benchmark::State& state, double& best, double seconds)
{
    state.SetIterationTime(seconds);
    best = best == 0 ? seconds : std::min(best, seconds);
}

void BM_DownloadToFolder(benchmark::State& state)
{
    FakeDesktop desktop;
    FakeNetwork network;
    FakeFolders folders;
    folders.tempFolder = g_dir->filePath(QStringLiteral("tmp"));
    folders.documentsFolder = g_dir->path();
    UpdateEngine engine(desktop, network, folders);
    engine.setUrl(address());
    qint64 reports = 0;
    // Received here, on the event loop's thread, as the wizard receives it.
    QObject receiver;
    // reports accumulates across every iteration and is divided by the iteration count at the end.
    QObject::connect(&engine, &UpdateEngine::fileProgressed, &receiver, [&] { ++reports; });
    if (engine.openInternetConnection() != ConnectionOpen::Connected) {
        state.SkipWithError("no connection");
        return;
    }
    // The trailing slash lets folder + "release.bin" name the downloaded file in the size check.
    const QString folder = g_dir->filePath(QStringLiteral("engine/"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        bool ok = false;
        UpdateJob job(engine,
                      [&](UpdateEngine& worker) { return worker.downloadToFolder(address(), folder); });
        QEventLoop loop; // the benchmark's own stand-in for the application's loop
        QObject::connect(&job, &UpdateJob::finished, &loop, [&](bool succeeded) {
            ok = succeeded;
            loop.quit();
        });
        job.start();
        // Blocks until the job's finished signal quits the loop. Progress signals from the worker
        // are delivered here in the meantime.
        loop.exec();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // CPU time and the run count are added before the success check, so a failed download
        // still counts.
        g_engineCpu += processCpuSeconds() - cpuStart;
        ++g_engineRuns;
        if (!ok || QFile(folder + QStringLiteral("release.bin")).size() != kSize) {
            state.SkipWithError("download failed");
            return;
        }
        record(state, g_bestEngine, took.count());
    }
    // Lets the library report throughput from bytes and the manual iteration times.
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["reports_per_file"] = double(reports) / double(state.iterations());
}

void BM_CurlCommandLine(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const QString target = g_dir->filePath(QStringLiteral("curl/release.bin"));
    for (auto _ : state) {
        QProcess process;
        const auto start = std::chrono::steady_clock::now();
        // -f makes curl exit non-zero on an HTTP error, -s silences its progress output, and -o
        // writes to target. The directory that -o writes into must already exist.
        process.start(curl, {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-H"),
                             QStringLiteral("Pragma: no-cache"), QStringLiteral("-o"), target, address()});
        // A run fails if it passes 120 s, exits non-zero, or leaves a file of the wrong size.
        const bool ok = process.waitForFinished(120000) && process.exitCode() == 0;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!ok || QFile(target).size() != kSize) {
            state.SkipWithError("curl failed");
            return;
        }
        record(state, g_bestCurl, took.count());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Interleaved so that both see the same machine load.
BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DownloadToFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// The global bests outlive each registration, so the printed figures are the best over all ten
// runs of each.
BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DownloadToFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // tmp, engine and curl must exist before any download writes into them.
    for (const char* folder : {"tmp", "engine", "curl"})
        QDir(dir.path()).mkdir(QString::fromLatin1(folder));
    LocalHttpServer server;
    LocalHttpServer::Reply reply;
    reply.body = QByteArray(kSize, 'v');
    server.setReply("/21214/updates/release.bin", reply);
    g_server = &server;
    g_dir = &dir;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bestEngine > 0 && g_bestCurl > 0)
        std::printf("best of each: DownloadToFolder %.0f MB/s, curl %.0f MB/s, ratio %.2f (goal >= 0.80)\n",
                    kSize / 1048576.0 / g_bestEngine, kSize / 1048576.0 / g_bestCurl,
                    g_bestCurl / g_bestEngine);
    if (g_engineRuns > 0)
        std::printf("process CPU time per engine download: %.0f ms\n", 1000 * g_engineCpu / g_engineRuns);
    return 0;
}
