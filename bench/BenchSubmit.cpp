// SPDX-License-Identifier: GPL-3.0-or-later
// Auto Submit with the real windows against the local directory: the time each submitted row takes
// beyond the fixed 500 ms pace (writing the carnival, the click, the directory's answer, loading it
// and judging it), taken from the directory's arrival times of the first and last post so that
// neither the run's start nor its closing message counts. Goal: under 50 ms per row, and no more
// than a bare QtWebEngine loop doing the same work (one script writes the row and clicks, the next
// row follows the answer's load after the same pace). The argument is the directory's answer delay
// in ms. The submission history is written as in use (a pending row before each click, its outcome
// after), in a SQLite file of the benchmark's own; the starting question is answered "submit them
// again". A third loop does the run's own work the plain way, one step after another: it writes the
// row and reads the form back, checks the carnival, writes the pending record, clicks, and reads the
// answer and records its outcome before the next pace.

#include "../tests/gui/ProgramHarness.h"
#include "site/SqliteSubmissionHistory.h"
#include "site/Submitter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 20;

ProgramHarness* g_program = nullptr;
QMap<int, double> g_bestRunMs;      // by answer delay
QMap<int, double> g_bestBareMs;     // by answer delay
QMap<int, double> g_bestSameWorkMs; // by answer delay

double perRowAbovePace(const QList<Submission>& posts)
{
    return double(posts.first().time.msecsTo(posts.last().time)) / (kRows - 1) - Submitter::kPaceMs;
}

// One iteration's time per row above the pace, from the posts the directory received; false (and
// the benchmark skipped) when it did not receive every row.
bool timeRows(benchmark::State& state, const CarnivalDirectory& directory, QMap<int, double>& best, int delay)
{
    const QList<Submission> posts = directory.submissions();
    if (posts.size() != kRows) {
        state.SkipWithError("the directory did not receive every row");
        return false;
    }
    const double overheadMs = perRowAbovePace(posts);
    state.SetIterationTime(overheadMs / 1000.0);
    best[delay] = best.contains(delay) ? std::min(best[delay], overheadMs) : overheadMs;
    return true;
}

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
    const int delay = int(state.range(0));
    program.directory.setAnswerDelay(delay);
    for (auto _ : state) {
        program.directory.clearSubmissions();
        program.boxes.texts.clear();
        // The first run is asked Yes; the later ones No: do not skip what the last one submitted.
        program.boxes.answers.enqueue(program.form().history.count() == 0);
        program.form().currentList.setCurrentRow(0);
        program.form().dispatch([&] { program.form().autoSubmit(); });
        program.settle();
        if (!timeRows(state, program.directory, g_bestRunMs, delay))
            return;
    }
    state.counters["rows"] = kRows;
    state.counters["history"] = double(program.form().history.count());
}
BENCHMARK(BM_AutoSubmitOverheadPerRow)
    ->Arg(0)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A plain loop over the QtWebEngine view: post runs at the end of each pace, answered after each
// load; answered calls nextRow() (at once or after work of its own) to pace the next row.
struct BareLoop
{
    QEventLoop loop;
    QTimer pace;
    int row = 0;
    void nextRow()
    {
        if (row >= kRows)
            loop.quit();
        else
            pace.start(Submitter::kPaceMs);
    }
};

void runBareLoop(QWebEnginePage* page, const std::function<void(BareLoop&)>& post,
                 const std::function<void(BareLoop&)>& answered)
{
    BareLoop bare;
    bare.pace.setSingleShot(true);
    bare.pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bare.pace, &QTimer::timeout, &bare.loop, [&] {
        ++bare.row;
        post(bare);
    });
    const QMetaObject::Connection loaded =
        QObject::connect(page, &QWebEnginePage::loadFinished, &bare.loop, [&] { answered(bare); });
    bare.pace.start(Submitter::kPaceMs);
    QTimer::singleShot(120000, &bare.loop, &QEventLoop::quit);
    bare.loop.exec();
    QObject::disconnect(loaded);
}

// The same rows by a bare loop that does less: one script per row that chooses the carnival and
// clicks, the next row after the answer's load and the pace.
void BM_BareWebEngineLoopPerRow(benchmark::State& state)
{
    ProgramHarness& program = *g_program;
    const int delay = int(state.range(0));
    program.directory.setAnswerDelay(delay);
    QWebEnginePage* page = program.windows->view1().widget()->page();
    for (auto _ : state) {
        program.directory.clearSubmissions();
        runBareLoop(
            page,
            [page](BareLoop& bare) {
                page->runJavaScript(
                    QStringLiteral("document.getElementsByName('post_url')[0].value = "
                                   "'http://blog.test/post';"
                                   "var s = document.getElementsByName('id')[0]; s.value = '%1';"
                                   "s.dispatchEvent(new Event('change'));"
                                   "document.getElementById('btn').click();")
                        .arg(100 + bare.row));
            },
            [](BareLoop& bare) { bare.nextRow(); });
        if (!timeRows(state, program.directory, g_bestBareMs, delay))
            return;
    }
}
BENCHMARK(BM_BareWebEngineLoopPerRow)
    ->Arg(0)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Writes the row into the form and reads back what the form now holds, as a plain page script.
QString writeAndReadRow(int row)
{
    return QStringLiteral(
               "(() => {"
               "const form = document.getElementById('btn').form;"
               "const fire = (el) => el.dispatchEvent(new Event('change', { bubbles: true }));"
               "const link = form.elements['post_url']; link.value = 'http://blog.test/post'; fire(link);"
               "const carnival = form.elements['id']; carnival.value = '%1'; fire(carnival);"
               "const fields = [];"
               "for (const el of form.elements)"
               "  if (el.name && (el.offsetWidth || el.offsetHeight)) fields.push([el.name, "
               "String(el.value)]);"
               "return { carnival: carnival.value, fields: fields };"
               "})()")
        .arg(100 + row);
}

const char kReadAnswer[] =
    "(() => ({ title: document.title, text: document.body ? document.body.innerText : '' }))()";

void BM_BareLoopDoingTheSameWorkPerRow(benchmark::State& state)
{
    ProgramHarness& program = *g_program;
    const int delay = int(state.range(0));
    program.directory.setAnswerDelay(delay);
    QWebEnginePage* page = program.windows->view1().widget()->page();
    QTemporaryDir folder;
    SqliteSubmissionHistory history;
    if (!history.open(folder.filePath(QStringLiteral("history.sqlite")))) {
        state.SkipWithError("the history could not be opened");
        return;
    }
    qint64 record = 0;
    const auto writeCheckRecordAndClick = [&](BareLoop& bare) {
        const QString ref = QString::number(100 + bare.row);
        page->runJavaScript(writeAndReadRow(bare.row), [&, ref](const QVariant& answer) {
            if (answer.toMap().value(QStringLiteral("carnival")).toString() != ref) {
                bare.loop.quit();
                return;
            }
            SubmissionAttempt attempt;
            attempt.time = QDateTime::currentDateTimeUtc();
            attempt.permalink = QStringLiteral("http://blog.test/post");
            attempt.carnivalRef = ref;
            record = history.add(attempt);
            page->runJavaScript(QStringLiteral("document.getElementById('btn').click();"));
        });
    };
    const auto readAndRecordAnswer = [&](BareLoop& bare) {
        page->runJavaScript(QString::fromLatin1(kReadAnswer), [&](const QVariant& answer) {
            history.finish(record, SubmissionAttempt::Outcome::Submitted,
                           answer.toMap().value(QStringLiteral("title")).toString(), 200);
            bare.nextRow();
        });
    };
    for (auto _ : state) {
        program.directory.clearSubmissions();
        runBareLoop(page, writeCheckRecordAndClick, readAndRecordAnswer);
        if (!timeRows(state, program.directory, g_bestSameWorkMs, delay))
            return;
    }
}
BENCHMARK(BM_BareLoopDoingTheSameWorkPerRow)
    ->Arg(0)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
    for (auto it = g_bestRunMs.cbegin(); it != g_bestRunMs.cend(); ++it)
        std::printf("answer delay %d ms: the run %.1f ms per row above the %d ms pace; a bare loop %.1f ms, "
                    "a bare loop doing the same work %.1f ms (goal: < 50 ms + the delay, and no more than "
                    "a bare loop doing the same work)\n",
                    it.key(), it.value(), Submitter::kPaceMs, g_bestBareMs.value(it.key()),
                    g_bestSameWorkMs.value(it.key()));
    return 0;
}
