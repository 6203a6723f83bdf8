// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/ReleaseInstaller.h"
#include "update/UpdateWizardTexts.h"
#include "update/WizardView.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class UpdateEngine;
class UpdateJob;
class Desktop;
struct TransferProgress;

/// The update wizard dialog's logic: its pages and the handlers of its buttons, driving the
/// update engine. The dialog (a WizardView) shows what this sets and forwards the user's clicks.
///
/// The flow is a table of stages (see stageTable()): each stage shows a page and offers its
/// button, or runs one engine step as an UpdateJob. While a step runs the user can only cancel or
/// close; a close then waits until the step has ended, so the connection is never closed under a
/// transfer.
class UpdateWizardController final : public QObject
{
    Q_OBJECT

public:
    enum class Stage
    {
        Welcome,           ///< waits for Start
        Pausing,           ///< the short wait before a check that starts by itself
        Checking,          ///< fetches the control file
        VersionShown,      ///< waits for Get update or Exit
        FetchingNotes,     ///< fetches the release notes
        NotesShown,        ///< waits for Next
        FetchingAgreement, ///< fetches the end-user agreement
        AgreementShown,    ///< waits for a choice and Next
        ComponentsShown,   ///< waits for Next
        Downloading,       ///< fetches and puts in place the release's files
        Ended,             ///< waits for Restart or Exit
        Closed
    };
    Q_ENUM(Stage)

    UpdateWizardController(UpdateEngine& engine, const UpdateWizardTexts& language, bool autoStart,
                           QObject* parent = nullptr);
    ~UpdateWizardController() override;

    void setView(WizardView& view) { m_view = &view; }
    UpdateEngine& engine() const { return m_engine; }
    const UpdateWizardTexts& texts() const { return m_texts; }
    Stage stage() const { return m_stage; }
    /// True while an engine step or the start pause runs.
    bool isWorking() const;

    /// Runs a handler; an error it does not trap is shown with its text and the wizard goes on.
    void dispatch(const std::function<void()>& handler);

    /// Sets every caption from the language.
    void applyTexts();

    // Handlers of the dialog.
    void start();
    void activated();
    /// The close box: true when the dialog may close now. During an engine step the dialog closes
    /// once the step has ended.
    bool mayClose();
    void startClicked();
    void getUpdateClicked();
    void whatsNewNextClicked();
    void agreementChosen(bool accepted);
    void agreementNextClicked();
    void componentsNextClicked();
    void cancelClicked();
    void restartClicked();
    void viewNotesInEditor();
    void viewAgreementInEditor();

    /// How long activation waits before it starts the check.
    int pauseMs() const { return m_pauseMs; }
    void setPauseMs(int milliseconds) { m_pauseMs = milliseconds; }
    bool isCancelRequested() const;

    /// For each item of the component list, the position of its file in the engine's FileList.
    const QList<int>& componentFiles() const { return m_componentFiles; }
    bool isClosed() const { return m_stage == Stage::Closed; }

signals:
    void stageChanged(UpdateWizardController::Stage stage);

private:
    struct StageRow
    {
        Stage stage;
        std::optional<WizardPage> page; ///< the page shown on entry; none keeps the page shown
        std::optional<WizardButton> offered;
        bool working;
        bool busy;
    };
    static const StageRow& stageTable(Stage stage);

    void enter(Stage stage);
    void runStep(Stage stage, std::function<bool(UpdateEngine&)> work);
    void stepFinished(bool succeeded);
    void pauseEnded();
    void beginCheck();
    void checked(bool fetched);
    void fetchAgreement();
    void notesFetched();
    void agreementFetched();
    QString versionText(bool byDate) const;
    void chooseComponents(bool afterAgreement);
    void fillComponentList(bool tickByPreselect);
    void startDownloads();
    void downloaded(bool succeeded);
    void showEndPage();
    void closeWizard();
    void showProgress(const TransferProgress& progress);
    void viewInNotepad(const QStringList& lines, const QString& fileName);

    UpdateEngine& m_engine;
    ReleaseInstaller m_release;
    Desktop& m_desktop;
    WizardView* m_view = nullptr;
    UpdateWizardTexts m_texts;
    bool m_autoStart;
    int m_pauseMs = 350;
    Stage m_stage = Stage::Welcome;
    QTimer m_pause;
    std::unique_ptr<UpdateJob> m_job;
    bool m_activated = false;
    bool m_closePending = false;
    bool m_offered = false;
    std::optional<bool> m_accepted;
    QStringList m_notes;
    QStringList m_agreement;
    QList<int> m_componentFiles;
};
