// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateWizardTexts.h"
#include "update/WizardView.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class UpdateWizardController;

/// The update wizard's dialog as a test drives it: keeps every caption, state and page the logic
/// sets, and plays the user from a queue of steps while the dialog is open, each once the wizard
/// waits for the user. A click on a button that is disabled or not on the current page is recorded
/// as a fault instead of being run.
class FakeWizardView final : public WizardView
{
public:
    explicit FakeWizardView(UpdateWizardController& wizard) : m_wizard(wizard) {}

    struct Progress
    {
        qint64 maximum = 0;
        qint64 position = 0;
    };

    using Step = std::function<void(FakeWizardView&)>;

    // What the user does.
    /// Runs the button's handler as a click would.
    void click(WizardButton button);
    /// Chooses to accept the agreement or not, as its radio buttons do.
    void choose(bool accept);
    void viewNotesInEditor();
    void viewAgreementInEditor();
    void tick(int item, bool ticked);
    /// The close box.
    void closeBox();

    /// Played one after the other once the dialog has been activated, while it is open.
    QQueue<Step> steps;
    /// Runs after every change the logic makes, as the user watching the dialog.
    std::function<void(FakeWizardView&)> onChange;

    // WizardView
    void showPage(WizardPage shown) override;
    void setTexts(const UpdateWizardTexts& texts) override { this->texts = texts; }
    void setButtonText(WizardButton button, const QString& text) override;
    void setButtonEnabled(WizardButton button, bool enabled) override;
    void focusButton(WizardButton button) override { focus = button; }
    void setBusy(bool busy) override { this->busy = busy; }
    void setVersionInfo(const QString& text) override { versionInfo = text; }
    void setReleaseNotes(const QStringList& lines) override { notes = lines; }
    void setAgreement(const QStringList& lines) override { agreement = lines; }
    void setComponents(const QList<WizardComponent>& components) override { items = components; }
    bool isComponentTicked(int item) const override { return items.value(item).ticked; }
    void setFileProgress(const QString& fileName, qint64 maximum, qint64 position) override;
    void setTotalProgress(qint64 maximum, qint64 position) override;
    void setRestartInfo(const QString& text) override { restartInfo = text; }
    void setTitle(const QString& title) override { this->title = title; }
    void setFont(const QString& family, int pointSize, bool bold) override;
    void runModal() override;
    void closeDialog() override { closed = true; }

    bool isEnabled(WizardButton button) const { return !disabled.contains(button); }
    /// A button's caption: its own once set, the language's until then.
    QString buttonText(WizardButton button) const;

    WizardPage page = WizardPage::Start;
    /// Every page shown, in order, a page shown again not repeated.
    QList<WizardPage> pages;
    UpdateWizardTexts texts;
    QHash<WizardButton, QString> buttonTexts;
    QSet<WizardButton> disabled;
    std::optional<WizardButton> focus;
    bool busy = false;
    QString versionInfo;
    QStringList notes;
    QStringList agreement;
    QList<WizardComponent> items;
    QString fileName;
    Progress fileProgress;
    Progress totalProgress;
    /// Every position the total bar was given.
    QList<qint64> totalPositions;
    QString restartInfo;
    QString title;
    QString font;
    bool shown = false;
    bool closed = false;
    /// Clicks the dialog would not have let through.
    QStringList faults;

private:
    void changed();
    void waitWhileWorking();

    UpdateWizardController& m_wizard;
};
