// SPDX-License-Identifier: GPL-3.0-or-later
// Auto Submit with the real windows against the local directory: the time each submitted row takes
// beyond the fixed 500 ms pace (writing the carnival, the click, the directory's answer, loading it
// and the event passes), taken from the directory's arrival times of the first and last post so
// that neither the run's start nor its closing message counts. Goal: under 50 ms per row. The
// submission history is written as in use (a pending row before each click, its outcome after), in
// a SQLite file of the benchmark's own; the starting question is answered "submit them again".

#include "../tests/gui/ProgramHarness.h"
#include "site/Submitter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kRows = 20;

ProgramHarness* g_program = nullptr;
double g_bestOverheadMs = 0;

CarnivalCatalog catalog()
{
    QByteArray tsv;
    for (int i = 1; i <= kRows; ++i)
        tsv += QStringLiteral("%1\tCarnival No. %2\t%3\tCategory %2\n")
                   .arg(100 + i)
                   .arg(i)
                   .arg(500 + i)
                   .toUtf8();
    return CarnivalCatalog::fromTsv(tsv);
}

bool prepare(ProgramHarness& program)
{
    if (!program.start())
        return false;
    CarnivalList& list = program.form().currentList;
    list.setRows(kRows + 1); // the carnivals and a trailing blank row, as a loaded list ends
    for (int i = 1; i <= kRows; ++i)
        list.setEntry(i - 1, {QStringLiteral("Carnival No. %1").arg(i), QStringLiteral("No Category"),
                              QString::number(100 + i), QStringLiteral("0")});
    BrowserView& view = program.windows->view1();
    const QList<Element> fields = view.elementsNamed(QStringLiteral("post_url"));
    if (fields.isEmpty())
        return false;
    view.setAttribute(fields.first(), QStringLiteral("value"), QStringLiteral("http://blog.test/post"));
    return true;
}

void BM_AutoSubmitOverheadPerRow(benchmark::State& state)
{
    ProgramHarness& program = *g_program;
    for (auto _ : state) {
        program.directory.clearSubmissions();
        program.boxes.texts.clear();
        // The first run is asked Yes; the later ones No: do not skip what the last one submitted.
        program.boxes.answers.enqueue(program.form().history.count() == 0);
        program.form().currentList.setCurrentRow(0);
        program.form().dispatch([&] { program.form().autoSubmit(); });
        const QList<Submission> posts = program.directory.submissions();
        if (posts.size() != kRows) {
            state.SkipWithError("the directory did not receive every row");
            return;
        }
        const double perRowMs = double(posts.first().time.msecsTo(posts.last().time)) / (kRows - 1);
        const double overheadMs = perRowMs - Submitter::kPaceMs;
        state.SetIterationTime(overheadMs / 1000.0);
        g_bestOverheadMs = g_bestOverheadMs == 0 ? overheadMs : std::min(g_bestOverheadMs, overheadMs);
    }
    state.counters["rows"] = kRows;
    state.counters["history"] = double(program.form().history.count());
}
BENCHMARK(BM_AutoSubmitOverheadPerRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ProgramHarness program(catalog());
    if (!prepare(program)) {
        std::fprintf(stderr, "the form did not load\n");
        return 1;
    }
    g_program = &program;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("best run: %.1f ms per row above the %d ms pace (goal < 50 ms)\n", g_bestOverheadMs,
                Submitter::kPaceMs);
    return 0;
}
