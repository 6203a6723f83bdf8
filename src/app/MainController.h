// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AppSettings.h"
#include "lists/CarnivalList.h"
#include "lists/ListFiles.h"
#include "platform/Folders.h"
#include "search/QuickFinderController.h"
#include "site/AnswerCopies.h"
#include "site/CarnivalOptions.h"
#include "site/FormTab.h"
#include "site/ListOutcomes.h"
#include "site/NavigationState.h"
#include "site/PageAccess.h"
#include "site/PageSubmissionRecorder.h"
#include "site/PostDetails.h"
#include "site/ScratchValues.h"
#include "site/SqliteSubmissionHistory.h"
#include "site/SubmitPage.h"
#include "site/Submitter.h"
#include "update/UpdateEngine.h"
#include "update/UpdateWizardLauncher.h"

#include <QObject>
#include <QString>

#include <functional>

class BrowserView;
class Network;
class Desktop;

/// The main window's logic: its state, its start-up and close, and the handlers its controls and
/// menus call. The window in gui/ shows this state and forwards the user's events here.
class MainController final : public QObject
{
    Q_OBJECT

public:
    MainController(Desktop& desktop, Network& network, BrowserView& view1, BrowserView& view2,
                   AppSettings settings, QObject* parent = nullptr);
    /// With the given folders instead of the system's.
    MainController(Desktop& desktop, Network& network, BrowserView& view1, BrowserView& view2,
                   AppSettings settings, const Folders& folders, QObject* parent = nullptr);

    Desktop& desktop;
    Network& network;
    BrowserView& currentListView;
    BrowserView& newListView;
    CarnivalList currentList;
    CarnivalList newList;
    bool duplicateFound = false;
    ScratchValues scratch;
    const Folders& folders;
    ListFiles listFiles{desktop, currentList, newList, folders};
    /// The post's details that the first tab's form gets back whenever it loads empty.
    PostDetails postDetails;
    UpdateEngine updateEngine{desktop, network, folders};
    /// Runs over a dialog that the windows provide; without one it shows nothing.
    UpdateWizardLauncher updateWizard{updateEngine, nullptr};
    /// The Quick Finder's logic; Add fills the list of the active tab.
    QuickFinderController quickFinder{desktop, currentListView, scratch,
                                      [this]() -> CarnivalList& { return quickFinderTarget(); }};

    const AppSettings& settings() const { return m_settings; }
    /// The submission form's address.
    QString submitPageAddress() const;

    /// Runs a handler; an error it does not trap ends it and is shown with its text (the general
    /// error report). Returns false when the handler ended with an error.
    bool dispatch(const std::function<void()>& handler);

    // Start-up and close.
    void start();
    /// Before the window closes: offers to save the lists' changes; false keeps the window open.
    bool confirmClose();
    void close();

    // Keys: a typed character (seen before the focused control) and F1.
    void keyTyped(int character);
    void helpKeyPressed();
    int activeTab() const { return m_activeTab; }
    void tabChanged(int tab);
    void tabsFocused();

    // Lists.
    void deleteRow(Tab tab);
    void clearList(Tab tab);
    void openList();
    /// A list dropped on the window or chosen from File > Open Recent.
    void openListFile(const QString& path);
    void saveCurrentList() { listFiles.saveCurrentList(); }
    void saveNewList() { listFiles.saveNewList(); }
    /// File > Save and Save As act on the active tab's list.
    void saveActiveList();
    void saveActiveListAs();

    // Search: Check Inactives, and both Quick Finder buttons.
    void checkInactives();
    void showQuickFinder() { emit showQuickFinderRequested(); }

    // Help, links, About.
    void openHelp();
    void openFaqs();
    void openVideoTutorial();
    void openTestimonialPage();
    void openBlog();
    void checkForUpdates()
    {
        if (!m_submitter.isSubmitting())
            updateWizard.showUpdateWizard();
    }
    QString aboutVersionText() const;

    void reopenLastList() { listFiles.reopenLastList(); }
    void saveState() { listFiles.saveState(); }
    /// Opens the submission history at path (the user's data folder when empty); a history that
    /// cannot be opened, or was found damaged and started afresh, is said once, with the reason.
    void openHistory(const QString& path = {});
    /// File > Submission History...
    void showHistory() { emit showHistoryRequested(); }
    void submitFromCurrentRow()
    {
        rememberPostDetails();
        m_submitter.submitFromCurrentRow();
    }
    void setCarnival(const QString& ref, BrowserView& view) { m_page.setCarnival(ref, view); }

    // Carnival and category options; each tab's view of the form and its buttons.
    PageAccess& pageAccess() { return m_page; }
    void addChosenCarnival(Tab tab)
    {
        if (!runBlocks(tab))
            m_options.addChosenCarnival(formTab(tab));
    }
    void changeCategory(Tab tab) { m_options.changeCategory(formTab(tab)); }
    /// During a run the first tab's selection moves only the highlight: the form is the run's.
    void selectionChanged(Tab tab)
    {
        if (tab == Tab::CurrentList && m_submitter.isSubmitting())
            return;
        m_options.selectionChanged(formTab(tab), m_addFocused(tab));
    }
    /// Tells whether the tab's add button has the keyboard focus: then a selection leaves the
    /// form's carnival alone. Without one the button never has it.
    void setAddFocusProbe(std::function<bool(Tab)> probe) { m_addFocused = std::move(probe); }
    void pageLoaded(Tab tab) { m_page.pageLoaded(formTab(tab)); }
    /// The view of the tab changed the state of a navigation command (1 forward, 2 back).
    void navigationStateChanged(Tab tab, int command, bool enable);
    NavigationState navigation(Tab tab) const { return m_navigation[tab == Tab::CurrentList ? 0 : 1]; }
    void refreshPage(Tab tab);
    void resetPage(Tab tab);

    // Submitting the post to the current list's carnivals.
    void autoSubmit()
    {
        rememberPostDetails();
        m_submitter.autoSubmit();
    }
    void manualSubmit()
    {
        rememberPostDetails();
        m_submitter.manualSubmit();
    }
    Submitter& submitter() { return m_submitter; }
    /// The main window's Esc: the run under way sends nothing more.
    void cancelRun() { m_submitter.cancel(); }
    /// Continue: the user answered what the directory asked in the page.
    void continueRun() { m_submitter.resume(); }
    bool isSubmitting() const { return m_submitter.isSubmitting(); }
    /// The current list's outcome column for the post in the first tab's form.
    ListOutcomes& listOutcomes() { return m_outcomes; }
    /// Where the copies of the directory's answers go, beside the history.
    AnswerCopies& answerCopies() { return m_answerCopies; }
    /// Every submission attempt; closed (recording nothing) until start() or openHistory() opens it.
    SqliteSubmissionHistory history;

signals:
    /// A line for the status bar.
    void statusMessage(const QString& text);
    /// Which of the tab's navigation commands can run changed.
    void navigationChanged(Tab tab, const NavigationState& state);
    /// Help > About and the two Quick Finder buttons ask the windows to show themselves.
    void showAboutRequested();
    void showQuickFinderRequested();
    /// File > Submission History... asks the windows to show the history.
    void showHistoryRequested();
    /// A run began or ended: the window disables, then enables, what would disturb it.
    void submittingChanged(bool running);
    /// The run's progress: rows done of total.
    void runProgressed(int done, int total);
    /// The run waits until the user answers in the page and presses Continue.
    void runPaused(const QString& message);
    void runResumed();

private:
    void connectSubmitter();
    /// A run under way owns the first tab: its list, its page and its form.
    bool runBlocks(Tab tab) const;
    void openLink(const QString& address);
    void rememberPostDetails();
    void showPostOutcomes();
    void firstViewLoaded();

    AppSettings m_settings;
    int m_activeTab = 0;
    bool m_secondViewNavigated = false;
    bool m_startRowShown = false;
    /// The "Create a New List" view loads the form once, when the tabs first take the focus or
    /// its tab is first shown.
    void loadSecondView();

    CarnivalList& quickFinderTarget();
    FormTab firstTab();
    FormTab secondTab();
    const FormTab& formTab(Tab tab) const { return tab == Tab::CurrentList ? m_tab1 : m_tab2; }
    void connectViews();
    std::function<bool(Tab)> m_addFocused = [](Tab) { return false; };
    NavigationState m_navigation[2];
    PageAccess m_page{desktop, network, scratch, SubmitPage::address(m_settings.site)};
    CarnivalOptions m_options{m_page, desktop, duplicateFound};
    FormTab m_tab1{firstTab()};
    FormTab m_tab2{secondTab()};
    Submitter m_submitter{m_page, desktop, m_tab1, history,
                          [this] { return listFiles.listFile().value_or(QString()); }};
    ListOutcomes m_outcomes{history, currentList};
    AnswerCopies m_answerCopies{AnswerCopies::folderBeside(SqliteSubmissionHistory::defaultPath())};
    /// Posts the user sends with the first tab's page's own Submit button.
    PageSubmissionRecorder m_pagePosts{currentListView, history, desktop,
                                       [this] { return m_submitter.isSubmitting(); }, &m_answerCopies};
};
