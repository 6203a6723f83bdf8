// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ProgramWindows.h"

#include "app/BuildConfig.h"
#include "app/MainController.h"
#include "gui/AboutBox.h"
#include "gui/DesktopNotifier.h"
#include "gui/HistoryWindow.h"
#include "gui/MainWindow.h"
#include "gui/QtDesktop.h"
#include "gui/QuickFinderWindow.h"
#include "gui/UpdateWizardDialog.h"
#include "gui/WebEngineBrowserView.h"
#include "platform/Network.h"
#include "search/QuickFinderController.h"

#include <QWebEngineView>

namespace {
struct RunCounts
{
    int submitted = 0;
    int refused = 0;
    int unknown = 0;
};

// The notification's counts: a failed row was refused or never left; an unknown one may have
// arrived. A new outcome must be placed in the switch, which names every outcome.
RunCounts countsOf(const Submitter::RunSummary& run)
{
    RunCounts counts;
    for (const Submitter::RowReport& row : run.rows) {
        switch (row.outcome) {
        case Submitter::RowReport::Outcome::Submitted:
            ++counts.submitted;
            break;
        case Submitter::RowReport::Outcome::Failed:
        case Submitter::RowReport::Outcome::Refused:
            ++counts.refused;
            break;
        case Submitter::RowReport::Outcome::Unknown:
            ++counts.unknown;
            break;
        case Submitter::RowReport::Outcome::Skipped:
            break;
        }
    }
    return counts;
}
} // namespace

ProgramWindows::ProgramWindows(const AppSettings& settings)
    : m_desktop(std::make_unique<QtDesktop>()), m_network(std::make_unique<SystemNetwork>()),
      m_view1(std::make_unique<WebEngineBrowserView>()), m_view2(std::make_unique<WebEngineBrowserView>())
{
    m_form = std::make_unique<MainController>(*m_desktop, *m_network, *m_view1, *m_view2, settings);
    m_window = std::make_unique<MainWindow>(*m_form, m_view1->widget(), m_view2->widget());
    m_desktop->setWindow(m_window.get());
    m_desktop->onWindowEsc([this] { m_form->cancelRun(); });
    // At start-up the wizard comes before the main window and so stands on its own.
    m_form->updateWizard.setDialogFactory([this](
                                              UpdateWizardController& wizard) -> std::shared_ptr<WizardView> {
        return std::make_shared<UpdateWizardDialog>(wizard, m_window->isVisible() ? m_window.get() : nullptr);
    });

    m_about = new AboutBox([this] { return m_form->aboutVersionText(); }, m_window.get());
    QObject::connect(m_form.get(), &MainController::showAboutRequested, m_about, [this] {
        m_about->show();
        m_about->raise();
        m_about->activateWindow();
    });

    m_quickFinder = new QuickFinderWindow(
        m_form->quickFinder, [this](const std::function<void()>& handler) { m_form->dispatch(handler); },
        m_window.get());
    QObject::connect(m_form.get(), &MainController::showQuickFinderRequested, m_quickFinder,
                     &QuickFinderWindow::showInFront);
    QObject::connect(m_form.get(), &MainController::showHistoryRequested, m_window.get(),
                     [this] { historyWindow().showInFront(); });
    tellTheDesktopAboutRuns();
}

// The views' widgets belong to the window; the window goes first so that they are not deleted twice.
ProgramWindows::~ProgramWindows()
{
    m_window.reset();
}

void ProgramWindows::start()
{
    m_form->start();
    m_window->show();
}

// The launcher entry follows the run's progress; its end is said unless the window is going.
void ProgramWindows::tellTheDesktopAboutRuns()
{
    m_notifier = new DesktopNotifier(QString::fromLatin1(BuildConfig::kAppId), m_window.get(),
                                     QDBusConnection::sessionBus(), m_window.get());
    Submitter& submitter = m_form->submitter();
    QObject::connect(&submitter, &Submitter::progressChanged, m_notifier, [this](int done, int total) {
        m_runUnderWay = true;
        m_notifier->showProgress(done, total);
    });
    // Said as the run ends, before its message box waits for the user.
    QObject::connect(&submitter, &Submitter::runningChanged, m_notifier, [this](bool running) {
        if (running || !std::exchange(m_runUnderWay, false))
            return;
        m_notifier->hideProgress();
        const Submitter::RunSummary& run = m_form->submitter().lastRun();
        if (run.end == Submitter::RunEnd::Closed)
            return; // the window is going: nobody is waiting for this run's news
        const RunCounts counts = countsOf(run);
        m_notifier->runEnded(counts.submitted, counts.refused, counts.unknown);
    });
}

HistoryWindow& ProgramWindows::historyWindow()
{
    if (!m_history)
        m_history = new HistoryWindow(m_form->history, *m_desktop, m_window.get());
    return *m_history;
}

QuickFinderController& ProgramWindows::quickFinder()
{
    return m_form->quickFinder;
}
