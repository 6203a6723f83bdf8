// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/WizardView.h"

#include <QDialog>
#include <QHash>

// Only pointers and references to these appear here.
class QAbstractButton;
class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class UpdateWizardController;

/// UpdateWizardController's window: seven pages without tabs beside the side picture, each page with its
/// button at the same place. Shows what the wizard's logic sets and forwards every click to it.
class UpdateWizardDialog final : public QDialog, public WizardView
{
    Q_OBJECT

public:
    // The controller is held by reference and must outlive the dialog.
    UpdateWizardDialog(UpdateWizardController& wizard, QWidget* parent = nullptr);
    ~UpdateWizardDialog() override;

    using QDialog::setFont;

    void showPage(WizardPage page) override;
    // The stack index cast back to WizardPage, the inverse of showPage.
    WizardPage currentPage() const;
    // nullptr for a role addButton never registered.
    QPushButton* button(WizardButton role) const { return m_buttons.value(role); }
    void setTexts(const UpdateWizardTexts& texts) override;
    void setButtonText(WizardButton button, const QString& text) override;
    void setButtonEnabled(WizardButton button, bool enabled) override;
    void focusButton(WizardButton button) override;
    // Shows or removes the application-wide wait cursor; repeating the same value changes nothing.
    void setBusy(bool busy) override;
    void setVersionInfo(const QString& text) override;
    void setReleaseNotes(const QStringList& lines) override;
    void setAgreement(const QStringList& lines) override;
    void setComponents(const QList<WizardComponent>& items) override;
    bool isComponentTicked(int item) const override;
    void setFileProgress(const QString& fileName, qint64 maximum, qint64 position) override;
    void setTotalProgress(qint64 maximum, qint64 position) override;
    void setRestartInfo(const QString& text) override;
    void setTitle(const QString& title) override;
    // Hides QDialog's setFont overloads by name; the using-declaration above keeps them callable.
    void setFont(const QString& family, int pointSize, bool bold) override;
    void runModal() override;
    // Closes without asking the controller's mayClose.
    void closeDialog() override;

    /// The close box and Esc: the logic decides whether the dialog closes now.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* addPage(const QString& name);
    QPushButton* addButton(QWidget* page, WizardButton button, const QString& name,
                           void (UpdateWizardController::*handler)());
    QPlainTextEdit* addMemo(QWidget* page, const QString& name, const QString& actionName, QAction*& action,
                            void (UpdateWizardController::*handler)());
    // Passes a handler to the controller's dispatch.
    void run(const std::function<void()>& handler);
    void setLabelText(QLabel* label, const QString& text);
    void fitButton(QAbstractButton* button);

    UpdateWizardController& m_wizard;
    QStackedWidget* m_pages = nullptr;
    // One button per role, filled by addButton.
    QHash<WizardButton, QPushButton*> m_buttons;
    QLabel* m_welcome = nullptr;
    QLabel* m_versionInfo = nullptr;
    QLabel* m_notesLabel = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QAction* m_notesAction = nullptr;
    QLabel* m_agreementLabel = nullptr;
    QPlainTextEdit* m_agreement = nullptr;
    QAction* m_agreementAction = nullptr;
    QAbstractButton* m_accept = nullptr;
    QAbstractButton* m_decline = nullptr;
    QLabel* m_componentsLabel = nullptr;
    QListWidget* m_components = nullptr;
    QLabel* m_downloadLabel = nullptr;
    QLabel* m_downloadingLabel = nullptr;
    QLabel* m_fileLabel = nullptr;
    QProgressBar* m_fileProgress = nullptr;
    QLabel* m_totalLabel = nullptr;
    QProgressBar* m_totalProgress = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_restartLabel = nullptr;
    bool m_busy = false;
    // Set by closeDialog and by an allowed reject; later rejects then skip mayClose.
    bool m_closing = false;
    // Makes showEvent queue the controller's activated call only once.
    bool m_activationQueued = false;
};
