// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/UpdateWizardDialog.h"

#include "gui/WizardPicture.h"
#include "update/UpdateWizardController.h"
#include "update/UpdateWizardTexts.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <limits>

namespace {
// Fixed pixel geometry: the dialog keeps this client size, and every page's button stands at
// kPageButton.
constexpr QSize kClientSize(474, 284);
constexpr QRect kBillboard(9, 27, 116, 201);
constexpr QRect kPageControl(136, 8, 329, 265);
constexpr QRect kPageButton(224, 224, 91, 25);
// Shared by both text memos and the component list, below each page's heading label.
constexpr QRect kMemo(0, 24, 313, 193);
constexpr int kBarWidth = 313;
constexpr int kBarHeight = 17;
constexpr int kLabelWidth = 313;
constexpr int kVersionLabelWidth = 300;
// Added to a caption's width in fitButton.
constexpr int kButtonPadding = 16;

// One text line tall, the font's height plus 2; setFont recomputes this height for such labels.
QLabel* addLabel(QWidget* page, const QString& name, QPoint at, int width = kLabelWidth)
{
    auto* label = new QLabel(page);
    label->setObjectName(name);
    label->setGeometry(at.x(), at.y(), width, label->fontMetrics().height() + 2);
    return label;
}

/// A label that wraps its words and grows downward with its text.
QLabel* addWrappedLabel(QWidget* page, const QString& name, const QRect& box)
{
    auto* label = new QLabel(page);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box's height is the starting one; growToText only ever makes it taller.
    label->setGeometry(box);
    return label;
}

// Only wrapped labels grow, to the larger of their height and what the text needs at their width.
// Example: 60 high, text needing 90 gives 90; text needing 40 stays 60.
void growToText(QLabel* label)
{
    if (label->wordWrap())
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
}

// The bar counts in int: large sizes are scaled down together.
void setBar(QProgressBar* bar, qint64 maximum, qint64 position)
{
    // Example: maximum 5,000,000,000 is above int's 2,147,483,647; scale doubles to 4, giving
    // range 0 to 1,250,000,000, and position 2,000,000,000 shows as 500,000,000. Both share one
    // scale, so the filled fraction holds.
    qint64 scale = 1;
    while (maximum / scale > std::numeric_limits<int>::max())
        scale *= 2;
    // A bar without a known length stays empty rather than turning into a busy indicator.
    bar->setRange(0, maximum > 0 ? int(maximum / scale) : 1);
    bar->setValue(maximum > 0 ? int(std::clamp(position, qint64(0), maximum) / scale) : 0);
}

QProgressBar* addBar(QWidget* page, const QString& name, int y)
{
    auto* bar = new QProgressBar(page);
    bar->setObjectName(name);
    bar->setGeometry(0, y, kBarWidth, kBarHeight);
    bar->setTextVisible(false);
    // Starts empty, in the same state setBar gives a bar of unknown length.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}
} // namespace

UpdateWizardDialog::UpdateWizardDialog(UpdateWizardController& wizard, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_wizard(wizard)
{
    setObjectName(QStringLiteral("updateWizardDialog"));
    // Fixed size, with only a title and close button in the frame.
    setFixedSize(kClientSize);
    setModal(true);
    QPalette face = palette();
    // The window background takes the button colour; auto-fill makes the dialog paint it.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    build();
}

UpdateWizardDialog::~UpdateWizardDialog()
{
    // The override cursor is application-wide; a wait cursor still pushed would outlive the
    // dialog.
    setBusy(false);
}

void UpdateWizardDialog::build()
{
    auto* billboard = new QLabel(this);
    billboard->setObjectName(QStringLiteral("Billboard"));
    billboard->setGeometry(kBillboard);
    billboard->setScaledContents(true);
    billboard->setPixmap(WizardPicture::render(kBillboard.size()));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("wizardPages"));
    m_pages->setGeometry(kPageControl);

    // A page's stack index is its order here; showPage and currentPage cast WizardPage to that
    // index, so pages must be added in WizardPage's order.
    QWidget* start = addPage(QStringLiteral("TabSheet1"));
    m_welcome = addWrappedLabel(start, QStringLiteral("welcomeLabel"), QRect(0, 24, kLabelWidth, 60));
    // The default button, so Enter presses Start on the first page.
    addButton(start, WizardButton::Start, QStringLiteral("startButton"),
              &UpdateWizardController::startClicked)
        ->setDefault(true);

    QWidget* version = addPage(QStringLiteral("TabSheet2"));
    m_versionInfo =
        addWrappedLabel(version, QStringLiteral("versionInfoLabel"), QRect(0, 16, kVersionLabelWidth, 85));
    addButton(version, WizardButton::GetUpdate, QStringLiteral("getUpdateButton"),
              &UpdateWizardController::getUpdateClicked);

    // A label names the control it stands for (its buddy), for screen readers too.
    QWidget* notes = addPage(QStringLiteral("TabSheet3"));
    m_notesLabel = addLabel(notes, QStringLiteral("whatsNewLabel"), {0, 8});
    m_notes = addMemo(notes, QStringLiteral("whatsNewMemo"), QStringLiteral("viewNotesInEditorButton"),
                      m_notesAction, &UpdateWizardController::viewNotesInEditor);
    m_notesLabel->setBuddy(m_notes);
    addButton(notes, WizardButton::WhatsNewNext, QStringLiteral("whatsNewNextButton"),
              &UpdateWizardController::whatsNewNextClicked);

    QWidget* agreement = addPage(QStringLiteral("TabSheet4"));
    m_agreementLabel = addLabel(agreement, QStringLiteral("agreementLabel"), {0, 8});
    m_agreement =
        addMemo(agreement, QStringLiteral("agreementMemo"), QStringLiteral("viewAgreementInEditorButton"),
                m_agreementAction, &UpdateWizardController::viewAgreementInEditor);
    m_agreementLabel->setBuddy(m_agreement);
    // accepted chooses which member gets the radio and what the logic is told.
    for (const auto& [name, y, accepted] : {std::tuple{QStringLiteral("acceptRadio"), 220, true},
                                            {QStringLiteral("declineRadio"), 238, false}}) {
        auto* radio = new QRadioButton(agreement);
        radio->setObjectName(name);
        radio->setGeometry(1, y, 224, kBarHeight);
        (accepted ? m_accept : m_decline) = radio;
        // Toggled, not clicked: the arrow keys and a screen reader's toggle action check a radio
        // button without clicking it.
        connect(radio, &QRadioButton::toggled, this, [this, accepted](bool checked) {
            // toggled also fires for the radio being unchecked; only the checked one reports, so
            // one choice gives one call.
            if (checked)
                run([this, accepted] { m_wizard.agreementChosen(accepted); });
        });
    }
    addButton(agreement, WizardButton::AgreementNext, QStringLiteral("agreementNextButton"),
              &UpdateWizardController::agreementNextClicked);

    QWidget* components = addPage(QStringLiteral("TabSheet5"));
    m_componentsLabel = addLabel(components, QStringLiteral("componentsLabel"), {0, 8});
    m_components = new QListWidget(components);
    m_components->setObjectName(QStringLiteral("componentList"));
    m_components->setGeometry(kMemo);
    // Entries change only through their check boxes, never by selection.
    m_components->setSelectionMode(QAbstractItemView::NoSelection);
    m_components->setUniformItemSizes(true);
    m_componentsLabel->setBuddy(m_components);
    addButton(components, WizardButton::ComponentsNext, QStringLiteral("componentsNextButton"),
              &UpdateWizardController::componentsNextClicked);

    QWidget* download = addPage(QStringLiteral("TabSheet6"));
    m_downloadLabel = addLabel(download, QStringLiteral("downloadLabel"), {0, 8});
    // 150 wide; fileLabel begins at 152 and is 313-152 = 161 wide, ending at the bars' right edge.
    m_downloadingLabel = addLabel(download, QStringLiteral("downloadingLabel"), {0, 56}, 150);
    m_fileProgress = addBar(download, QStringLiteral("fileProgress"), 80);
    m_fileLabel = addLabel(download, QStringLiteral("fileLabel"), {152, 56}, kLabelWidth - 152);
    m_fileLabel->setBuddy(m_fileProgress);
    m_totalProgress = addBar(download, QStringLiteral("totalProgress"), 160);
    m_totalLabel = addLabel(download, QStringLiteral("totalLabel"), {0, 136});
    m_totalLabel->setBuddy(m_totalProgress);
    addButton(download, WizardButton::Cancel, QStringLiteral("cancelButton"),
              &UpdateWizardController::cancelClicked);

    QWidget* end = addPage(QStringLiteral("TabSheet7"));
    m_endLabel = addWrappedLabel(end, QStringLiteral("endLabel"), QRect(0, 8, kLabelWidth, 40));
    m_restartLabel = addWrappedLabel(end, QStringLiteral("restartLabel"), QRect(0, 96, kLabelWidth, 40));
    addButton(end, WizardButton::Restart, QStringLiteral("restartButton"),
              &UpdateWizardController::restartClicked);
}

QWidget* UpdateWizardDialog::addPage(const QString& name)
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(name);
    m_pages->addWidget(page);
    return page;
}

QPushButton* UpdateWizardDialog::addButton(QWidget* page, WizardButton role, const QString& name,
                                           void (UpdateWizardController::*handler)())
{
    auto* button = new QPushButton(page);
    button->setObjectName(name);
    button->setGeometry(kPageButton);
    // Each click goes through run to the controller's dispatch.
    connect(button, &QPushButton::clicked, this,
            [this, call = std::function<void()>(std::bind(handler, &m_wizard))] { run(call); });
    // Registered by role; a second button for the same role would replace the first in the hash.
    m_buttons.insert(role, button);
    return button;
}

QPlainTextEdit* UpdateWizardDialog::addMemo(QWidget* page, const QString& name, const QString& actionName,
                                            QAction*& action, void (UpdateWizardController::*handler)())
{
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(name);
    memo->setGeometry(kMemo);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo's right-click menu lists its actions, here the one created below; setTexts gives it
    // its caption.
    memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Assigned through the reference, so the caller's member points at the action.
    action = new QAction(memo);
    action->setObjectName(actionName);
    memo->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, call = std::function<void()>(std::bind(handler, &m_wizard))] { run(call); });
    return memo;
}

void UpdateWizardDialog::run(const std::function<void()>& handler)
{
    // Every click, radio choice and menu action reaches the controller through dispatch.
    m_wizard.dispatch(handler);
}

void UpdateWizardDialog::showPage(WizardPage page)
{
    m_pages->setCurrentIndex(static_cast<int>(page));
}

WizardPage UpdateWizardDialog::currentPage() const
{
    return static_cast<WizardPage>(m_pages->currentIndex());
}

void UpdateWizardDialog::setTexts(const UpdateWizardTexts& texts)
{
    // NextButton's text goes to three pages' buttons.
    setLabelText(m_welcome, texts.Welcome);
    setButtonText(WizardButton::Start, texts.StartButton);
    setButtonText(WizardButton::GetUpdate, texts.GetUpdateButton);
    setLabelText(m_notesLabel, texts.WhatsNew);
    setButtonText(WizardButton::WhatsNewNext, texts.NextButton);
    setLabelText(m_agreementLabel, texts.License);
    // The radios take their text as is, without fitButton.
    m_accept->setText(texts.AcceptLicense);
    m_decline->setText(texts.NotAcceptLicense);
    setButtonText(WizardButton::AgreementNext, texts.NextButton);
    setLabelText(m_componentsLabel, texts.ComponentsAvail);
    setButtonText(WizardButton::ComponentsNext, texts.NextButton);
    setLabelText(m_downloadLabel, texts.DownloadingFiles);
    setLabelText(m_downloadingLabel, texts.CurrentProgress);
    setLabelText(m_totalLabel, texts.TotalProgress);
    setButtonText(WizardButton::Cancel, texts.CancelButton);
    setLabelText(m_endLabel, texts.UpdateComplete);
    setLabelText(m_restartLabel, texts.RestartInfo);
    setButtonText(WizardButton::Restart, texts.RestartButton);
    m_notesAction->setText(texts.WhatsNewPopup);
    m_agreementAction->setText(texts.LicensePopup);
}

void UpdateWizardDialog::setLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    growToText(label);
    // Lists and bars do not take their name from the label that stands for them.
    if (QWidget* buddy = label->buddy())
        buddy->setAccessibleName(text);
}

// A translated caption may be longer than the English one the button was placed for.
void UpdateWizardDialog::setButtonText(WizardButton button, const QString& text)
{
    QPushButton* target = m_buttons.value(button);
    target->setText(text);
    fitButton(target);
}

void UpdateWizardDialog::setButtonEnabled(WizardButton button, bool enabled)
{
    m_buttons.value(button)->setEnabled(enabled);
}

void UpdateWizardDialog::focusButton(WizardButton button)
{
    m_buttons.value(button)->setFocus(Qt::OtherFocusReason);
}

// Widens the button to its caption plus a margin when that is wider; its right edge stays.
void UpdateWizardDialog::fitButton(QAbstractButton* button)
{
    const QRect old = button->geometry();
    // Example: x 224, width 91, so right edge 314; a caption 100 wide needs 116, so the button
    // becomes x 199, width 116, still ending at 314.
    const int width =
        std::max(old.width(), button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding);
    button->setGeometry(old.right() + 1 - width, old.y(), width, old.height());
}

void UpdateWizardDialog::setBusy(bool busy)
{
    // Repeated calls change nothing, so each setOverrideCursor meets exactly one restore.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void UpdateWizardDialog::setVersionInfo(const QString& text)
{
    setLabelText(m_versionInfo, text);
}

void UpdateWizardDialog::setReleaseNotes(const QStringList& lines)
{
    m_notes->setPlainText(lines.join(u'\n'));
}

void UpdateWizardDialog::setAgreement(const QStringList& lines)
{
    m_agreement->setPlainText(lines.join(u'\n'));
}

// A mandatory item is ticked for good and shown greyed.
void UpdateWizardDialog::setComponents(const QList<WizardComponent>& items)
{
    m_components->clear();
    for (const WizardComponent& component : items) {
        auto* item = new QListWidgetItem(component.text, m_components);
        // A component that is not changeable gets no flags: disabled and not user-checkable, yet
        // its tick still follows component.ticked.
        item->setFlags(component.changeable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        item->setCheckState(component.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

bool UpdateWizardDialog::isComponentTicked(int item) const
{
    // An index out of range gives nullptr from item(), so false.
    const QListWidgetItem* entry = m_components->item(item);
    return entry && entry->checkState() == Qt::Checked;
}

void UpdateWizardDialog::setFileProgress(const QString& fileName, qint64 maximum, qint64 position)
{
    // setText is skipped when the file name is unchanged.
    if (m_fileLabel->text() != fileName)
        m_fileLabel->setText(fileName);
    setBar(m_fileProgress, maximum, position);
}

void UpdateWizardDialog::setTotalProgress(qint64 maximum, qint64 position)
{
    setBar(m_totalProgress, maximum, position);
}

void UpdateWizardDialog::setRestartInfo(const QString& text)
{
    setLabelText(m_restartLabel, text);
}

void UpdateWizardDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void UpdateWizardDialog::setFont(const QString& family, int pointSize, bool bold)
{
    QDialog::setFont(QFont(family, pointSize, bold ? QFont::Bold : QFont::Normal));
    // Single-line labels take the new font's height; wrapped ones grow with their text.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Labels with a picture, the billboard, keep their size.
        if (label->pixmap().isNull() && !label->wordWrap())
            label->resize(label->width(), label->fontMetrics().height() + 2);
        growToText(label);
    }
}

void UpdateWizardDialog::runModal()
{
    // Centred on the primary screen: the 474 by 284 rect has centre (236, 141), so for an area
    // centred at (960, 520) the dialog moves to (724, 379).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

void UpdateWizardDialog::closeDialog()
{
    // Set first, so reject below closes without asking mayClose.
    m_closing = true;
    setBusy(false);
    QDialog::reject();
}

void UpdateWizardDialog::reject()
{
    // Once closing, later rejects close without asking again.
    if (m_closing || m_wizard.mayClose()) {
        m_closing = true;
        QDialog::reject();
    }
}

// The wizard starts its check once the dialog is on the screen and its loop runs.
void UpdateWizardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes with each show; activation is queued only once per dialog.
    if (m_activationQueued)
        return;
    m_activationQueued = true;
    // A zero-time single shot runs once the event loop processes events; with this as context it
    // is dropped if the dialog is gone.
    QTimer::singleShot(0, this, [this] { run([this] { m_wizard.activated(); }); });
}
