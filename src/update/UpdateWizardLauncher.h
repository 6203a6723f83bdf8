// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateWizardTexts.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class UpdateWizardController;
class UpdateEngine;
class WizardView;

/// The update wizard component: its settings, and showUpdateWizard, which runs a fresh dialog
/// over the engine each time.
class UpdateWizardLauncher final
{
public:
    /// Makes the dialog for one run; the dialog forwards its events to the wizard it is given.
    /// The run lets go of it when the dialog has closed.
    using DialogFactory = std::function<std::shared_ptr<WizardView>(UpdateWizardController& wizard)>;

    UpdateWizardLauncher(UpdateEngine& engine, DialogFactory makeDialog);
    void setDialogFactory(DialogFactory makeDialog) { m_makeDialog = std::move(makeDialog); }

    UpdateEngine& engine() const { return m_engine; }
    /// The check starts by itself when the dialog is first activated.
    bool isAutoStart() const { return m_autoStart; }
    void setAutoStart(bool autoStart) { m_autoStart = autoStart; }
    /// The texts; none means the defaults. The texts must outlive the launcher.
    void setLanguage(const UpdateWizardTexts* language) { m_language = language; }

    /// Runs the wizard modally; returns when the dialog has closed. Does nothing without a dialog. A run
    /// starts with the engine's cancel cleared, so that an earlier cancelled run does not fail every later
    /// fetch.
    void showUpdateWizard();

private:
    UpdateEngine& m_engine;
    DialogFactory m_makeDialog;
    bool m_autoStart = true;
    const QString m_caption = QCoreApplication::translate("UpdateWizard", "Vorlix Pro Update");
    const QString m_fontName = QStringLiteral("Verdana");
    const int m_fontPointSize = 9;
    const bool m_fontBold = true;
    const UpdateWizardTexts* m_language = nullptr;
};
