// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateWizardLauncher.h"

#include "update/UpdateEngine.h"
#include "update/UpdateWizardController.h"
#include "update/WizardView.h"

#include <QScopeGuard>

#include <utility>

UpdateWizardLauncher::UpdateWizardLauncher(UpdateEngine& engine, DialogFactory makeDialog)
    : m_engine(engine), m_makeDialog(std::move(makeDialog))
{}

// The guard is declared first, so it runs last: after the dialog pointer and the wizard on the
// stack are gone, on a normal return or an exception alike. The view is set before start, because
// start calls it.
void UpdateWizardLauncher::showUpdateWizard()
{
    if (!m_makeDialog)
        return;
    // However the dialog went, the connection does not outlive it, nor the wizard's last step.
    const auto closeConnection = qScopeGuard([this] {
        if (m_engine.isConnected())
            m_engine.closeInternetConnection();
    });
    // The controller keeps its own copy of the texts for this run.
    UpdateWizardController wizard(m_engine, m_language ? *m_language : UpdateWizardTexts(), m_autoStart);
    const std::shared_ptr<WizardView> dialog = m_makeDialog(wizard);
    wizard.setView(*dialog);
    m_engine.setCancelled(false);
    wizard.start();
    dialog->setFont(m_fontName, m_fontPointSize, m_fontBold);
    wizard.applyTexts();

    dialog->setTitle(m_caption);
    dialog->runModal();
}
