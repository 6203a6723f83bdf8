// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakeWizardView.h"

#include "update/UpdateWizardController.h"

#include <QSignalSpy>

#include <functional>

namespace {
// Pairs the page on which a button can be clicked with the controller member that a click on it
// runs.
struct Handler
{
    WizardPage page;
    void (UpdateWizardController::*run)();
};

// Restart breaks out of the switch into the final return, so it maps to the End page and
// restartClicked, as does any value not listed.
Handler handlerOf(WizardButton button)
{
    switch (button) {
    case WizardButton::Start:
        return {WizardPage::Start, &UpdateWizardController::startClicked};
    case WizardButton::GetUpdate:
        return {WizardPage::Version, &UpdateWizardController::getUpdateClicked};
    case WizardButton::WhatsNewNext:
        return {WizardPage::WhatsNew, &UpdateWizardController::whatsNewNextClicked};
    case WizardButton::AgreementNext:
        return {WizardPage::Agreement, &UpdateWizardController::agreementNextClicked};
    case WizardButton::ComponentsNext:
        return {WizardPage::Components, &UpdateWizardController::componentsNextClicked};
    case WizardButton::Cancel:
        return {WizardPage::Download, &UpdateWizardController::cancelClicked};
    case WizardButton::Restart:
        break;
    }
    return {WizardPage::End, &UpdateWizardController::restartClicked};
}
} // namespace

// A click goes through only while the dialog is open, the button's page is current and the button
// is not disabled. Otherwise it records a fault naming the button and page numbers, with the
// reason checked in the order closed, disabled, not shown. For example, Cancel clicked on the
// Agreement page logs "while not shown".
void FakeWizardView::click(WizardButton button)
{
    const Handler handler = handlerOf(button);
    if (closed || page != handler.page || disabled.contains(button)) {
        faults.append(QStringLiteral("button %1 clicked on page %2 while %3")
                          .arg(static_cast<int>(button))
                          .arg(static_cast<int>(page))
                          .arg(closed                      ? QStringLiteral("closed")
                               : disabled.contains(button) ? "disabled"
                                                           : "not shown"));
        return;
    }
    // The bound member runs through the controller's dispatch rather than being called here
    // directly.
    m_wizard.dispatch(std::bind(handler.run, &m_wizard));
}

void FakeWizardView::choose(bool accept)
{
    // Only the page and the closed state are checked; no button state stands in the way of the
    // agreement choice.
    if (closed || page != WizardPage::Agreement) {
        faults.append(QStringLiteral("agreement chosen on page %1").arg(static_cast<int>(page)));
        return;
    }
    m_wizard.dispatch([this, accept] { m_wizard.agreementChosen(accept); });
}

void FakeWizardView::viewNotesInEditor()
{
    // Dispatched without any check of page or closed state.
    m_wizard.dispatch([this] { m_wizard.viewNotesInEditor(); });
}

void FakeWizardView::viewAgreementInEditor()
{
    m_wizard.dispatch([this] { m_wizard.viewAgreementInEditor(); });
}

// Only the local flag changes, and changed() is not called. The controller learns of the tick when
// it reads isComponentTicked.
void FakeWizardView::tick(int item, bool ticked)
{
    if (page != WizardPage::Components || item >= items.size() || !items[item].changeable) {
        faults.append(QStringLiteral("item %1 cannot be changed").arg(item));
        return;
    }
    items[item].ticked = ticked;
}

void FakeWizardView::closeBox()
{
    // The controller may refuse to close; a refused close leaves the dialog open and records no
    // fault.
    if (!closed && m_wizard.mayClose())
        closed = true;
}

void FakeWizardView::showPage(WizardPage shown)
{
    page = shown;
    // Only an immediate repeat is dropped. Start, Version, Version records Start, Version, but
    // Start, Version, Start records all three.
    if (pages.isEmpty() || pages.last() != shown)
        pages.append(shown);
    changed();
}

void FakeWizardView::setButtonText(WizardButton button, const QString& text)
{
    buttonTexts[button] = text;
}

QString FakeWizardView::buttonText(WizardButton button) const
{
    // A caption set by the logic wins; otherwise the language's caption is used, and every
    // Next-style button falls to NextButton.
    if (buttonTexts.contains(button))
        return buttonTexts.value(button);
    switch (button) {
    case WizardButton::Start:
        return texts.StartButton;
    case WizardButton::GetUpdate:
        return texts.GetUpdateButton;
    case WizardButton::Cancel:
        return texts.CancelButton;
    case WizardButton::Restart:
        return texts.RestartButton;
    default:
        return texts.NextButton;
    }
}

void FakeWizardView::setButtonEnabled(WizardButton button, bool enabled)
{
    if (enabled)
        disabled.remove(button);
    else
        disabled.insert(button);
}

void FakeWizardView::setFileProgress(const QString& name, qint64 maximum, qint64 position)
{
    fileName = name;
    fileProgress = {maximum, position};
    // File progress notifies the watcher, while total progress below only records.
    changed();
}

void FakeWizardView::setTotalProgress(qint64 maximum, qint64 position)
{
    totalProgress = {maximum, position};
    // Each position is kept in order, so a test can check that the total bar never went backwards.
    totalPositions.append(position);
}

void FakeWizardView::setFont(const QString& family, int pointSize, bool bold)
{
    // Produces "Sans 10 bold" for bold and "Sans 10" otherwise.
    font = QStringLiteral("%1 %2%3").arg(family).arg(pointSize).arg(bold ? " bold" : "");
}

void FakeWizardView::changed()
{
    // onChange may be left empty, in which case changes go unobserved.
    if (onChange)
        onChange(*this);
}

// The wizard's steps end in the event loop, as they do under the real dialog.
void FakeWizardView::waitWhileWorking()
{
    // The loop waits for a stage change while the controller reports work, up to 30 s per wait. A
    // timeout breaks out, so a stuck stage ends the wait instead of hanging the test.
    while (!closed && m_wizard.isWorking()) {
        QSignalSpy stageChanges(&m_wizard, &UpdateWizardController::stageChanged);
        if (!stageChanges.wait(30000))
            break;
    }
}

// Activation is dispatched, and then the loop alternates between letting the wizard finish its
// work and playing the next queued step. It ends once the dialog is closed or no steps remain, and
// each step runs once.
void FakeWizardView::runModal()
{
    shown = true;
    m_wizard.dispatch([this] { m_wizard.activated(); });
    for (;;) {
        waitWhileWorking();
        if (closed || steps.isEmpty())
            break;
        steps.dequeue()(*this);
    }
}
