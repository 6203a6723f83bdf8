// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct UpdateWizardTexts;

/// The wizard's pages, in the order the dialog holds them.
enum class WizardPage
{
    Start,
    Version,
    WhatsNew,
    Agreement,
    Components,
    Download,
    End
};

/// The button of each page; every page has one, at the same place.
enum class WizardButton
{
    Start,
    GetUpdate,
    WhatsNewNext,
    AgreementNext,
    ComponentsNext,
    Cancel,
    Restart
};

/// One item of the component list.
struct WizardComponent
{
    QString text;
    bool ticked = true;
    bool changeable = true; ///< a mandatory file is shown ticked for good
};

/// The update wizard's dialog as its logic (UpdateWizardController) drives it. The dialog lays out
/// its own controls, fits its buttons to their captions and forwards the user's clicks to the logic.
class WizardView
{
public:
    virtual ~WizardView() = default;

    virtual void showPage(WizardPage page) = 0;
    /// The captions that never change during a run.
    virtual void setTexts(const UpdateWizardTexts& texts) = 0;
    virtual void setButtonText(WizardButton button, const QString& text) = 0;
    virtual void setButtonEnabled(WizardButton button, bool enabled) = 0;
    virtual void focusButton(WizardButton button) = 0;
    /// The hourglass cursor while the wizard works.
    virtual void setBusy(bool busy) = 0;

    virtual void setVersionInfo(const QString& text) = 0;
    virtual void setReleaseNotes(const QStringList& lines) = 0;
    virtual void setAgreement(const QStringList& lines) = 0;
    virtual void setComponents(const QList<WizardComponent>& items) = 0;
    virtual bool isComponentTicked(int item) const = 0;
    /// The file under way and its bar; a maximum of 0 leaves the bar empty.
    virtual void setFileProgress(const QString& fileName, qint64 maximum, qint64 position) = 0;
    virtual void setTotalProgress(qint64 maximum, qint64 position) = 0;
    /// The end page's line under its title; empty when nothing needs a restart.
    virtual void setRestartInfo(const QString& text) = 0;

    /// The dialog's title and font.
    virtual void setTitle(const QString& title) = 0;
    virtual void setFont(const QString& family, int pointSize, bool bold) = 0;
    /// Shows the dialog modally, centred on the screen; returns when it has closed.
    virtual void runModal() = 0;
    /// Closes the dialog without asking the logic again.
    virtual void closeDialog() = 0;
};
