// SPDX-License-Identifier: GPL-3.0-or-later
// The real browser view against a form whose carnival drop-down holds 10,000 options: the cost of
// the operations the list features repeat per row. Goal: under 20 ms each.

#include "RealFormBench.h"

#include <QEventLoop>
#include <QWebEnginePage>

namespace {

constexpr int kCarnivals = 10000;
// Set by the first callback given to RunWithRealForm in main and cleared by the second; every
// benchmark below dereferences it, so none may run outside that window.
WebEngineBrowserView* g_view = nullptr;

// Refs run from 1 to kCarnivals with no gaps, which is the range BM_SetCarnivalValue cycles
// through.
CarnivalCatalog largeCatalog()
{
    CarnivalCatalog catalog;
    for (int i = 1; i <= kCarnivals; ++i)
        catalog.add({i, QStringLiteral("Carnival of Things & Stuff number %1").arg(i), {}});
    return catalog;
}

// Times the look-up and the markup read together. length lives outside the loop so that the
// counter reports the size of the last read.
void BM_FindCarnivalSelectAndReadMarkup(benchmark::State& state)
{
    qsizetype length = 0;
    for (auto _ : state) {
        const QList<Element> found = g_view->elementsNamed(QStringLiteral("id"));
        length = g_view->outerHTML(found.first()).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["markup_chars"] = static_cast<double>(length);
}
BENCHMARK(BM_FindCarnivalSelectAndReadMarkup)->Unit(benchmark::kMillisecond);

void BM_FindOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_view->elementsNamed(QStringLiteral("id")));
}
BENCHMARK(BM_FindOnly)->Unit(benchmark::kMillisecond);

void BM_MarkupOnly(benchmark::State& state)
{
    // The select is looked up once, before timing, so only the markup read is measured.
    const Element select = g_view->elementsNamed(QStringLiteral("id")).first();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_view->outerHTML(select));
}
BENCHMARK(BM_MarkupOnly)->Unit(benchmark::kMillisecond);

// Runs the script straight on the view's page, bypassing the view's own methods, and blocks in a
// local event loop until the result callback quits it. That is why capturing result and loop by
// reference holds.
QVariant rawScript(const QString& script)
{
    QVariant result;
    QEventLoop loop;
    g_view->widget()->page()->runJavaScript(script, 1, [&](const QVariant& v) {
        result = v;
        loop.quit();
    });
    loop.exec();
    return result;
}

// The first read after the page changed the drop-down: every option is read through the DOM.
void BM_MarkupAfterPageChange(benchmark::State& state)
{
    const Element select = g_view->elementsNamed(QStringLiteral("id")).first();
    // Each iteration sets a new title (t1, t2, ...) so the page really changes the select before
    // every timed read. The change itself runs with timing paused.
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rawScript(QStringLiteral("document.getElementById('id').title = 't%1';").arg(++serial));
        state.ResumeTiming();
        benchmark::DoNotOptimize(g_view->outerHTML(select));
    }
}
BENCHMARK(BM_MarkupAfterPageChange)->Unit(benchmark::kMillisecond);

// The floor: one script round trip that does nothing.
void BM_ScriptRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScript(QStringLiteral("1")));
}
BENCHMARK(BM_ScriptRoundTrip)->Unit(benchmark::kMillisecond);

void BM_SetCarnivalValue(benchmark::State& state)
{
    const Element select = g_view->elementsNamed(QStringLiteral("id")).first();
    int ref = 0;
    for (auto _ : state) {
        // Cycles 1, 2, ..., 10000, 1: when ref is 10000, 10000 % 10000 + 1 gives 1. Each write
        // therefore differs from the one before it.
        ref = ref % kCarnivals + 1;
        g_view->setAttribute(select, QStringLiteral("value"), QString::number(ref));
    }
}
BENCHMARK(BM_SetCarnivalValue)->Unit(benchmark::kMillisecond);

void BM_GetElementById(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_view->getElementById(QStringLiteral("btn")));
}
BENCHMARK(BM_GetElementById)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRealForm(
        argc, argv, largeCatalog(),
        [](WebEngineBrowserView& view, const CarnivalDirectory&) { g_view = &view; },
        [] { g_view = nullptr; });
}
