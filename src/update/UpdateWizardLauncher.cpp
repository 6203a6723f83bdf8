// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateWizardLauncher.h"

#include "update/UpdateEngine.h"
#include "update/UpdateWizardController.h"
#include "update/WizardView.h"

#include <QScopeGuard>

#include <utility>

UpdateWizardLauncher::UpdateWizardLauncher(UpdateEngine& engine, DialogFactory makeDialog)
    : WebUpdate(engine), m_makeDialog(std::move(makeDialog))
{}

void UpdateWizardLauncher::showUpdateWizard()
{
    if (!m_makeDialog)
        return;
    // However the dialog went, the connection does not outlive it, nor the wizard's last step.
    const auto closeConnection = qScopeGuard([this] {
        if (WebUpdate.isConnected())
            WebUpdate.closeInternetConnection();
    });
    UpdateWizardController wizard(WebUpdate, Language ? *Language : UpdateWizardTexts(), AutoStart);
    const std::shared_ptr<WizardView> dialog = m_makeDialog(wizard);
    wizard.setView(*dialog);
    WebUpdate.setCancelled(false);
    wizard.start();
    dialog->setFont(FontName, FontPointSize, FontBold);
    wizard.applyTexts();

    dialog->setTitle(Caption);
    dialog->runModal();
}
