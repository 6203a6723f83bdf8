// SPDX-License-Identifier: GPL-3.0-or-later
// Writing one row into the real view's form and reading the form back, against the local
// directory's form with the sample catalog: the view's one-script fill against the same fill
// composed of the synchronous operations (look-ups, attributes, the change event, read-backs),
// each waited for in turn. The page is quiet, so neither waits for the page to settle.

#include "RealFormBench.h"

#include <QEventLoop>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

WebEngineBrowserView* g_view = nullptr;
FormFill g_fills[2];

FormFill rowFill(const Carnival& carnival)
{
    FormFill fill;
    fill.submitButton = QStringLiteral("btn");
    fill.carnivalSelect = QStringLiteral("id");
    fill.categorySelect = QStringLiteral("category");
    fill.carnivalRef = QString::number(carnival.ref);
    fill.categoryRef =
        carnival.categories.isEmpty() ? QStringLiteral("0") : QString::number(carnival.categories.last().ref);
    fill.fields = {{QStringLiteral("blog_name"), QStringLiteral("A blog")},
                   {QStringLiteral("blog_url"), QStringLiteral("http://blog.test/")},
                   {QStringLiteral("title"), QStringLiteral("A post")},
                   {QStringLiteral("post_url"), QStringLiteral("http://blog.test/a-post")}};
    return fill;
}

// Two carnivals with categories, taken in turn, so that every fill changes the drop-downs.
void chooseRows(const CarnivalCatalog& catalog)
{
    int found = 0;
    for (const Carnival& carnival : catalog.carnivals())
        if (!carnival.categories.isEmpty() && found < 2)
            g_fills[found++] = rowFill(carnival);
}

template <typename Fill> void measure(benchmark::State& state, Fill fill)
{
    int row = 0;
    bool ready = true;
    for (auto _ : state) {
        QEventLoop loop;
        QObject context;
        fill(g_fills[row++ % 2], &context, [&](const FormState& filled) {
            ready = ready && filled.ready;
            loop.quit();
        });
        loop.exec();
    }
    if (!ready)
        state.SkipWithError("a fill did not find the form ready");
}

void BM_FillOneScript(benchmark::State& state)
{
    measure(state,
            [](const FormFill& fill, QObject* context, auto done) { g_view->fillForm(fill, context, done); });
}
BENCHMARK(BM_FillOneScript)->Unit(benchmark::kMillisecond);

void BM_FillOfSynchronousOperations(benchmark::State& state)
{
    measure(state, [](const FormFill& fill, QObject* context, auto done) {
        g_view->BrowserView::fillForm(fill, context, done);
    });
}
BENCHMARK(BM_FillOfSynchronousOperations)->Unit(benchmark::kMillisecond);

// A row as the run writes it: the form loads, then the fill waits for the page to be quiet for the
// argument's milliseconds (FormFill's default is 300) and writes it.
void BM_LoadThenFill(benchmark::State& state)
{
    int row = 0;
    const QString url = g_view->url();
    for (auto _ : state) {
        WebTestSupport::navigateAndWait(*g_view, url);
        QEventLoop loop;
        QObject context;
        FormFill fill = g_fills[row++ % 2];
        fill.quietMs = static_cast<int>(state.range(0));
        g_view->fillForm(fill, &context, [&](const FormState&) { loop.quit(); });
        loop.exec();
    }
}
BENCHMARK(BM_LoadThenFill)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one script round trip that does nothing.
void BM_ScriptRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        QEventLoop loop;
        g_view->widget()->page()->runJavaScript(QStringLiteral("1"), 1,
                                                [&](const QVariant&) { loop.quit(); });
        loop.exec();
    }
}
BENCHMARK(BM_ScriptRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const CarnivalCatalog catalog = CarnivalCatalog::sample();
    chooseRows(catalog);
    return RunWithRealForm(
        argc, argv, catalog, [](WebEngineBrowserView& view, const CarnivalDirectory&) { g_view = &view; },
        [] { g_view = nullptr; });
}
