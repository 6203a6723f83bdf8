// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/MainWindow.h"

#include "app/MainController.h"
#include "gui/CarnivalGridView.h"
#include "gui/GroupStretcher.h"
#include "gui/ListUndo.h"
#include "lists/FileLocations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoGroup>
#include <QVBoxLayout>

namespace {
// The key code handed to the logic's keyTyped when Enter stands for Auto Submit on the first tab.
constexpr int kEnter = 13;
// Named in the Edit menu's "Undo ..." and "Redo ...".
const char* const kDeleteItem = QT_TRANSLATE_NOOP("MainWindow", "Delete Item");
// These are only marked for translation here; editList passes the raw text and tr() translates it
// when the step is recorded, so Edit > Undo names the step in the user's language.
const char* const kClearList = QT_TRANSLATE_NOOP("MainWindow", "Clear List");
// The key under which the window's geometry is read at start and written on close, in the
// program's own settings file.
const QString kGeometryKey = QStringLiteral("MainWindow/geometry");

// Return is the main keyboard's key and Enter the keypad's; both count as Enter.
bool isEnterKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

// The build order matters. The undo stacks and group come before buildMenus, which creates Undo
// and Redo from the group. The tabs and their buttons come before connectButtons, whose onClick
// finds each button by object name. The labels exist before bindToTheLogic looks them up. The
// application-wide event filter goes in last, once every member it reads exists.
MainWindow::MainWindow(MainController& form, QWidget* view1, QWidget* view2, QWidget* parent)
    : QMainWindow(parent), m_form(form)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Vorlix Pro 3"));
    // Set on the window before any child is built, so every control made afterwards inherits the
    // smaller font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    // Each list keeps its own undo stack; the group shows only the active one to Edit > Undo and
    // Redo, starting with the first tab's.
    m_currentListUndo = new ListUndo(m_form.currentList, this);
    m_newListUndo = new ListUndo(m_form.newList, this);
    m_undoGroup = new QUndoGroup(this);
    m_undoGroup->addStack(&m_currentListUndo->stack());
    m_undoGroup->addStack(&m_newListUndo->stack());
    m_undoGroup->setActiveStack(&m_currentListUndo->stack());
    buildMenus();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("tabs"));
    // The page names its fields; the view itself is what the focus lands on first.
    view1->setAccessibleName(tr("Carnival submission form"));
    view2->setAccessibleName(tr("Carnival form for the new list"));
    m_pages->addTab(buildSubmitTab(view1), tr("Submit to Blog Carnivals"));
    m_pages->addTab(buildNewListTab(view2), tr("Create a New List"));
    setCentralWidget(m_pages);

    // A fixed-height status bar: a stretching text panel on the left and, on the right, a progress
    // bar that stays hidden until a run shows it.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    status->setSizeGripEnabled(true);
    status->setFixedHeight(20);
    auto* statusText = new QLabel(status);
    statusText->setObjectName(QStringLiteral("statusPanel"));
    status->addWidget(statusText, 1);
    auto* progress = new QProgressBar(status);
    progress->setObjectName(QStringLiteral("submitProgressBar"));
    progress->hide();
    progress->setFixedWidth(160);
    progress->setTextVisible(true);
    // %v and %m are QProgressBar's value and maximum, so during a run the bar reads for example "3
    // of 10".
    progress->setFormat(tr("%v of %m"));
    progress->setAccessibleName(tr("Submission progress"));
    status->addPermanentWidget(progress);
    setStatusBar(status);
    resize(672, 22 + 2 + 523 + 20);
    // Drops are accepted at window level; handleDrop decides which files count, and
    // showRunUnderWay turns this off while a run lasts.
    setAcceptDrops(true);
    // The settings path is fixed here, before restorePlace reads it now and rememberPlace writes
    // it on close.
    m_settingsFile = FileLocations(m_form.folders).settingsFile();
    restorePlace();

    connectButtons();
    // A run's start and end switch the disturbing controls on and off; a pause and a resume show
    // and hide the pause bar.
    connect(&m_form, &MainController::submittingChanged, this, &MainWindow::showRunUnderWay);
    connect(&m_form, &MainController::runPaused, this,
            [this](const QString& message) { showPause(true, message); });
    connect(&m_form, &MainController::runResumed, this, [this] { showPause(false, QString()); });
    // Both grids emit one signal carrying 1 or 2; any value other than 1 is treated as the new
    // list's grid.
    connect(this, &MainWindow::gridSelectionChangedByUser, this, [this](int grid) {
        run([this, grid] {
            grid == 1 ? m_form.selectionChanged(Tab::CurrentList) : m_form.selectionChanged(Tab::NewList);
        });
    });

    connect(m_pages, &QTabWidget::currentChanged, this, [this](int tab) {
        // Edit > Undo acts on the list of the tab in front.
        m_undoGroup->setActiveStack(tab == 0 ? &m_currentListUndo->stack() : &m_newListUndo->stack());
        // The logic hears of the tab change only after the undo stack has been switched.
        run([this, tab] { m_form.tabChanged(tab); });
    });
    // Only a move into the tabs from outside them reports tabsFocused. Focus moving between two
    // widgets inside the tabs says nothing, and a null old widget counts as outside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool wasInside = old && m_pages->isAncestorOf(old);
        if (now && m_pages->isAncestorOf(now) && !wasInside)
            run([this] { m_form.tabsFocused(); });
    });
    // A change in either list's unsaved state updates the title, which asks the list files about
    // both lists together.
    connect(&m_form.listFiles.currentListChanges(), &UnsavedChanges::changed, this,
            &MainWindow::showUnsavedChanges);
    connect(&m_form.listFiles.newListChanges(), &UnsavedChanges::changed, this,
            &MainWindow::showUnsavedChanges);
    bindToTheLogic();
    // Installed on the application, so the window sees the key, shortcut and drag events of every
    // widget, the page views included, before they do; the destructor removes it.
    qApp->installEventFilter(this);
}

// Hiding the window while it is destroyed moves the focus: stop listening before the members go.
MainWindow::~MainWindow()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
}

// Pairs each button's object name with what it runs. The names must match those given in
// buildSubmitTab, buildNewListTab and addPageButtons, or onClick's assertion fails. Delete Item
// and Clear List go through editList so they become undo steps. Add and the other commands change
// the list without a step, which ListUndo treats as ending what can be undone.
void MainWindow::connectButtons()
{
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"openListButton", [this] { m_form.openList(); }},
        {"addItemButton", [this] { m_form.addChosenCarnival(Tab::CurrentList); }},
        {"deleteItemButton",
         [this] { editList(Tab::CurrentList, kDeleteItem, [this] { m_form.deleteRow(Tab::CurrentList); }); }},
        {"saveButton", [this] { m_form.saveCurrentList(); }},
        {"clearListButton",
         [this] { editList(Tab::CurrentList, kClearList, [this] { m_form.clearList(Tab::CurrentList); }); }},
        {"quickFindButton", [this] { m_form.showQuickFinder(); }},
        {"checkInactivesButton", [this] { m_form.checkInactives(); }},
        {"changeCategoryButton", [this] { m_form.changeCategory(Tab::CurrentList); }},
        {"manualSubmitButton", [this] { m_form.manualSubmit(); }},
        {"autoSubmitButton", [this] { m_form.autoSubmit(); }},
        {"refreshButton", [this] { m_form.refreshPage(Tab::CurrentList); }},
        {"resetPageButton", [this] { m_form.resetPage(Tab::CurrentList); }},
        {"newListQuickFindButton", [this] { m_form.showQuickFinder(); }},
        {"addNewButton", [this] { m_form.addChosenCarnival(Tab::NewList); }},
        {"deleteNewItemButton",
         [this] { editList(Tab::NewList, kDeleteItem, [this] { m_form.deleteRow(Tab::NewList); }); }},
        {"saveNewListButton", [this] { m_form.saveNewList(); }},
        {"clearNewListButton",
         [this] { editList(Tab::NewList, kClearList, [this] { m_form.clearList(Tab::NewList); }); }},
        {"changeNewCategoryButton", [this] { m_form.changeCategory(Tab::NewList); }},
        {"newListRefreshButton", [this] { m_form.refreshPage(Tab::NewList); }},
        {"newListResetPageButton", [this] { m_form.resetPage(Tab::NewList); }},
    };
    // The names are Latin-1 C strings, converted for the findChild lookup in onClick.
    for (const auto& [control, handler] : handlers)
        onClick(QString::fromLatin1(control), handler);
}

void MainWindow::buildMenus()
{
    // Menus and actions get object names so that showRunUnderWay can find actions such as
    // openListAction by name and disable them.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // Every File item goes through run, so the controller dispatches its handler just as it does
    // for the buttons.
    const auto fileItem = [this, file](const QString& name, const QString& text, const QKeySequence& keys,
                                       std::function<void()> handler) {
        QAction* action = file->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    };
    fileItem(QStringLiteral("openListAction"), tr("&Open List..."), QKeySequence(Qt::CTRL | Qt::Key_O),
             [this] { m_form.openList(); });
    // Refilled each time just before it opens, so it always lists the recent lists as they stand
    // then.
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("openRecentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::listRecentLists);
    fileItem(QStringLiteral("saveAction"), tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
             [this] { m_form.saveActiveList(); });
    fileItem(QStringLiteral("saveAsAction"), tr("Save &As..."),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { m_form.saveActiveListAs(); });
    QAction* history = file->addAction(tr("Submission &History..."));
    history->setObjectName(QStringLiteral("submissionHistoryAction"));
    connect(history, &QAction::triggered, this, [this] { run([this] { m_form.showHistory(); }); });
    file->addSeparator();
    // Exit closes the window, so it passes through closeEvent and its confirmation like any other
    // way of closing.
    QAction* exit = file->addAction(tr("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Keys without a menu item of their own.
    const auto windowKey = [this](const QString& name, const QKeySequence& keys,
                                  std::function<void()> handler) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(keys);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    };
    windowKey(QStringLiteral("quickFinderAction"), QKeySequence(Qt::CTRL | Qt::Key_F),
              [this] { m_form.showQuickFinder(); });
    // F5 refreshes whichever tab is in front: tab index 0 is the current list, any other index the
    // new list.
    windowKey(QStringLiteral("refreshAction"), QKeySequence(Qt::Key_F5),
              [this] { m_form.refreshPage(m_form.activeTab() == 0 ? Tab::CurrentList : Tab::NewList); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    // The group's actions follow the active stack, so their text and enabled state change with the
    // tab and with the step on top, as in "Undo Delete Item".
    QAction* undo = m_undoGroup->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    // The platform's standard Undo and Redo keys, not a fixed combination.
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = m_undoGroup->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(redo);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    const auto item = [this, help](const QString& name, const QString& text, std::function<void()> handler) {
        QAction* action = help->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    };
    item(QStringLiteral("helpAction"), tr("&Help"), [this] { m_form.openHelp(); });
    item(QStringLiteral("faqsAction"), tr("&FAQs"), [this] { m_form.openFaqs(); });
    item(QStringLiteral("videoTutorialAction"), tr("Using &Vorlix Pro Video Tutorial"),
         [this] { m_form.openVideoTutorial(); });
    item(QStringLiteral("checkForUpdatesAction"), tr("Manually Check for &Updates"),
         [this] { m_form.checkForUpdates(); });
    item(QStringLiteral("testimonialAction"), tr("Leave a &Testimonial"),
         [this] { m_form.openTestimonialPage(); });
    item(QStringLiteral("blogAction"), tr("&Internet Business Blog"), [this] { m_form.openBlog(); });
    // About only emits the controller's signal; the box is shown by whatever listens to it.
    item(QStringLiteral("About1"), tr("&About"), [this] { emit m_form.showAboutRequested(); });
}

// Builds one tab: the fixed-size group box of controls on top, then the panel holding the page
// view, which takes the remaining height through stretch 1. The box is handed back through group.
// The panel is remembered so isInsideBrowser can tell page widgets from the window's own. A null
// view leaves the panel empty.
QWidget* MainWindow::tabWithGroup(const QString& tabName, const QString& groupName, const QString& caption,
                                  const QString& panelName, QWidget* view, QWidget** group)
{
    auto* tab = new QWidget;
    tab->setObjectName(tabName);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(3, 3, 2, 3);
    layout->setSpacing(0);

    auto* box = new QGroupBox(caption, tab);
    box->setObjectName(groupName);
    box->setFixedSize(662, 236); // grows with the window (GroupStretcher)
    layout->addWidget(box, 0, Qt::AlignLeft);

    auto* panel = new QWidget(tab);
    panel->setObjectName(panelName);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    if (view) {
        view->setParent(panel);
        panelLayout->addWidget(view);
    }
    m_browserPanels.append(panel);
    layout->addWidget(panel, 1);
    *group = box;
    return tab;
}

// The first tab: its buttons, labels and grid sit at fixed pixel positions inside the group box,
// and the pause bar goes between that box and the page. The view is kept as m_firstView because a
// run disables it and a pause enables it again.
QWidget* MainWindow::buildSubmitTab(QWidget* view)
{
    QWidget* box = nullptr;
    QWidget* tab = tabWithGroup(QStringLiteral("submitTab"), QStringLiteral("GroupBoxCurrentList"),
                                tr("Current List"), QStringLiteral("submitPanel"), view, &box);
    m_firstView = view;
    // Must follow tabWithGroup: buildPauseBar inserts at layout index 1, just under the group box.
    buildPauseBar(tab);
    // Positions are pixels inside the group box, given as x, y, width and height.
    addButton(box, QStringLiteral("openListButton"), tr("Open List"), {23, 38, 75, 18});
    addButton(box, QStringLiteral("addItemButton"), tr("Add Item"), {23, 69, 75, 18});
    addButton(box, QStringLiteral("deleteItemButton"), tr("Delete Item"), {23, 100, 75, 18});
    addButton(box, QStringLiteral("saveButton"), tr("Save"), {23, 131, 75, 18});
    addButton(box, QStringLiteral("clearListButton"), tr("Clear List"), {23, 162, 75, 18});
    addLabel(box, QStringLiteral("HeadingCarnivals1"), tr("Blog Carnivals"), {124, 20});
    addLabel(box, QStringLiteral("HeadingCategory1"), tr("Category"), {382, 20});
    m_grid1 = new CarnivalGridView(m_form.currentList, QStringLiteral("currentListGrid"), box);
    m_grid1->setGeometry(119, 36, 427, 152);
    m_grid1->setAccessibleName(tr("Current List")); // a grid has no text a screen reader could read
    connect(m_grid1, &CarnivalGridView::selectionChangedByUser, this,
            [this] { emit gridSelectionChangedByUser(1); });
    addButton(box, QStringLiteral("quickFindButton"), tr("Quick Finder"), {558, 49, 92, 18},
              tr("Quickly find carnivals related to your keyword"));
    addButton(box, QStringLiteral("checkInactivesButton"), tr("Check Inactives"), {558, 83, 92, 18},
              tr("Check for expired carnivals in your list"));
    addButton(box, QStringLiteral("manualSubmitButton"), tr("Manual Submit"), {558, 117, 92, 18},
              tr("Submit one selected carnival at a time"));
    addButton(box, QStringLiteral("autoSubmitButton"), tr("Auto Submit"), {558, 151, 92, 20},
              tr("Automatically submit, starting from any point in your list"));
    addLabel(box, QStringLiteral("currentListCaption"), tr("Current List:"), {136, 191});
    addLabel(box, QStringLiteral("listNameLabel"), QString(), {202, 191});
    addButton(box, QStringLiteral("changeCategoryButton"), tr("Change Category"), {436, 192, 110, 18});
    addLabel(box, QStringLiteral("listSizeCaption"), tr("List Size:"), {574, 197});
    addLabel(box, QStringLiteral("listTotalLabel"), QStringLiteral("0"), {622, 197});
    addLabel(box, QStringLiteral("submittingLabel"), tr("Auto Submitting"), {314, 196});
    addLabel(box, QStringLiteral("submittingHintLabel"), tr("(Press Esc to Abort)"), {327, 216});
    addPageButtons(box, QString());

    // Only after both labels have taken their adjusted size can the value be pushed right of its
    // caption.
    keepApart(box, QStringLiteral("currentListCaption"), QStringLiteral("listNameLabel"));
    keepApart(box, QStringLiteral("listSizeCaption"), QStringLiteral("listTotalLabel"));
    auto* name = box->findChild<QLabel*>(QStringLiteral("listNameLabel"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* submitting = box->findChild<QLabel*>(QStringLiteral("submittingLabel"));
    QFont big = submitting->font();
    big.setBold(true);
    big.setPixelSize(16);
    submitting->setFont(big);
    submitting->setStyleSheet(QStringLiteral("color: #d01010;"));
    submitting->setFixedHeight(20);
    // Shown while a run lasts.
    submitting->hide();
    box->findChild<QLabel*>(QStringLiteral("submittingHintLabel"))->hide();
    // The caption stands left of "Change Category": a smaller size rather than running under it.
    const int room =
        box->findChild<QWidget*>(QStringLiteral("changeCategoryButton"))->x() - 4 - submitting->x();
    // Shrinks one pixel at a time until the text fits or the size reaches 11, the floor. A
    // 16-pixel caption that is 20 pixels too wide steps down to the first size whose hint fits,
    // and stops at 11 even if it still does not fit.
    while (submitting->sizeHint().width() > room && big.pixelSize() > 11) {
        big.setPixelSize(big.pixelSize() - 1);
        submitting->setFont(big);
    }
    submitting->adjustSize();
    new GroupStretcher(box, m_grid1, this);
    return tab;
}

// The second tab mirrors the first without the run controls and pause bar; its control names
// differ, so each findChild in the window finds exactly one widget.
QWidget* MainWindow::buildNewListTab(QWidget* view)
{
    QWidget* box = nullptr;
    QWidget* tab = tabWithGroup(QStringLiteral("newListTab"), QStringLiteral("GroupBoxNewList"),
                                tr("Create a New List"), QStringLiteral("Panel2"), view, &box);
    addLabel(box, QStringLiteral("HeadingCarnivals2"), tr("Blog Carnival"), {56, 20});
    addLabel(box, QStringLiteral("HeadingCategory2"), tr("Category"), {319, 20});
    m_grid2 = new CarnivalGridView(m_form.newList, QStringLiteral("newListGrid"), box);
    m_grid2->setGeometry(56, 36, 433, 151);
    m_grid2->setAccessibleName(tr("Create a New List"));
    connect(m_grid2, &CarnivalGridView::selectionChangedByUser, this,
            [this] { emit gridSelectionChangedByUser(2); });
    addButton(box, QStringLiteral("newListQuickFindButton"), tr("Quick Finder"), {527, 31, 82, 20},
              tr("Quickly find carnivals related to your keyword"));
    addButton(box, QStringLiteral("addNewButton"), tr("Add"), {527, 64, 82, 20});
    addButton(box, QStringLiteral("deleteNewItemButton"), tr("Delete Item"), {527, 97, 82, 20});
    addButton(box, QStringLiteral("saveNewListButton"), tr("Save List"), {527, 130, 82, 20});
    addButton(box, QStringLiteral("clearNewListButton"), tr("Clear List"), {527, 163, 82, 18});
    addLabel(box, QStringLiteral("totalAddedCaption"), tr("Total Added:"), {259, 190});
    addLabel(box, QStringLiteral("newListTotalLabel"), QStringLiteral("0"), {324, 190});
    keepApart(box, QStringLiteral("totalAddedCaption"), QStringLiteral("newListTotalLabel"));
    addButton(box, QStringLiteral("changeNewCategoryButton"), tr("Change Category"), {390, 193, 99, 20});
    addPageButtons(box, QStringLiteral("newList"));
    new GroupStretcher(box, m_grid2, this);
    return tab;
}

// Auto-default is turned off; Enter on a focused button is handled by eventFilter, which clicks it
// once. The button is returned so callers can set more on it, as addPageButtons does.
QPushButton* MainWindow::addButton(QWidget* parent, const QString& name, const QString& text, QRect at,
                                   const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(at);
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The browser buttons under a tab's view; the second tab's names carry the prefix "newList".
void MainWindow::addPageButtons(QWidget* box, const QString& namePrefix)
{
    // With the prefix "newList", "backButton" becomes "newListBackButton"; with no prefix the name
    // stays as it is. showNavigation builds the same names the same way.
    const auto name = [&namePrefix](const QString& base) {
        return namePrefix.isEmpty() ? base : namePrefix + base.at(0).toUpper() + base.mid(1);
    };
    // Read aloud, "<<" and ">>" say nothing.
    addButton(box, name(QStringLiteral("backButton")), QStringLiteral("<<"), {16, 210, 25, 20}, tr("Back"))
        ->setAccessibleName(tr("Back"));
    addButton(box, name(QStringLiteral("forwardButton")), QStringLiteral(">>"), {50, 210, 25, 20},
              tr("Forward"))
        ->setAccessibleName(tr("Forward"));
    addButton(box, name(QStringLiteral("refreshButton")), tr("Refresh"), {106, 210, 75, 20});
    addButton(box, name(QStringLiteral("resetPageButton")), tr("Reset Page"), {213, 210, 75, 20});
}

// The label is sized to its text once here; labels whose text changes later are sized again by the
// setters in bindToTheLogic.
void MainWindow::addLabel(QWidget* parent, const QString& name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
}

// A caption and the value beside it must not run into each other whatever the font's width.
void MainWindow::keepApart(QWidget* parent, const QString& caption, const QString& value)
{
    // Both labels must exist under parent. The value only ever moves right, to 4 pixels past the
    // caption's last pixel. A caption at 136 that is 70 wide ends at 205, so a value at 202 moves
    // to 209.
    const auto* left = parent->findChild<QLabel*>(caption);
    auto* right = parent->findChild<QLabel*>(value);
    const int x = left->geometry().right() + 4;
    if (right->x() < x)
        right->move(x, right->y());
}

// The handler is moved into the connection and run through the controller's dispatch on each
// click.
void MainWindow::onClick(const QString& control, std::function<void()> handler)
{
    auto* button = findChild<QAbstractButton*>(control);
    Q_ASSERT(button);
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { run(handler); });
}

// Shown while a run waits for the user to answer what the directory asks in the page.
void MainWindow::buildPauseBar(QWidget* tab)
{
    m_pauseBar = new QFrame(tab);
    m_pauseBar->setObjectName(QStringLiteral("runPauseBar"));
    m_pauseBar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(m_pauseBar);
    row->setContentsMargins(6, 3, 6, 3);
    m_pauseText = new QLabel(m_pauseBar);
    m_pauseText->setObjectName(QStringLiteral("runPauseLabel"));
    m_pauseText->setWordWrap(true);
    row->addWidget(m_pauseText, 1);
    auto* resume = new QPushButton(tr("Continue"), m_pauseBar);
    resume->setObjectName(QStringLiteral("continueRunButton"));
    // The message label's buddy is the Continue button, so the label is tied to the button that
    // answers it.
    m_pauseText->setBuddy(resume);
    row->addWidget(resume);
    connect(resume, &QPushButton::clicked, this, [this] { run([this] { m_form.continueRun(); }); });
    m_pauseBar->hide();
    // Index 1 places the bar right under the group box and above the page panel.
    if (auto* layout = qobject_cast<QBoxLayout*>(tab->layout()))
        layout->insertWidget(1, m_pauseBar);
}

// What would disturb a run is disabled while it lasts: the first tab's list and page commands, the
// list menus, undo and the update check. The grid still moves its highlight; the page takes no input.
namespace {
// Object names looked up when a run starts and ends. backButton, forwardButton, refreshButton and
// resetPageButton here are the first tab's, since the second tab's carry the newList prefix.
const char* const kDisturbing[] = {"openListButton",        "addItemButton",        "deleteItemButton",
                                   "clearListButton",       "checkInactivesButton", "changeCategoryButton",
                                   "manualSubmitButton",    "autoSubmitButton",     "refreshButton",
                                   "resetPageButton",       "backButton",           "forwardButton",
                                   "openListAction",        "undoAction",           "redoAction",
                                   "checkForUpdatesAction", "refreshAction"};
} // namespace

// Each name is tried as an action first, then as a widget, so menu items and buttons share one
// list.
void MainWindow::showRunUnderWay(bool running)
{
    for (const char* name : kDisturbing) {
        const QString control = QString::fromLatin1(name);
        if (auto* action = findChild<QAction*>(control))
            action->setEnabled(!running);
        else if (auto* widget = findChild<QWidget*>(control))
            widget->setEnabled(!running);
    }
    // Where the logic owns the enabled state (the page buttons), it has the last word.
    if (!running)
        showNavigation(Tab::CurrentList, m_form.navigation(Tab::CurrentList));
    // The caption, its hint and the progress bar are shown exactly while running.
    for (const char* name : {"submittingLabel", "submittingHintLabel", "submitProgressBar"})
        findChild<QWidget*>(QString::fromLatin1(name))->setVisible(running);
    // The recent-lists submenu is disabled as a whole, since its items are rebuilt each time it
    // opens.
    m_recentMenu->setEnabled(!running);
    m_grid1->setEditTriggers(running ? QAbstractItemView::NoEditTriggers : m_gridEditTriggers);
    if (running)
        m_gridEditTriggers = m_grid1->editTriggers();
    // The first tab's page is disabled so it takes no input during the run; showPause enables it
    // again while paused.
    if (m_firstView)
        m_firstView->setEnabled(!running);
    // Ending a run also hides any pause bar still showing.
    if (!running)
        showPause(false, QString());
    setAcceptDrops(!running);
}

// While paused, the first page is enabled even in mid-run so the user can answer the directory.
// The first tab is brought to the front, Continue becomes the default button and the page takes
// the focus.
void MainWindow::showPause(bool paused, const QString& message)
{
    m_pauseText->setText(message);
    m_pauseBar->setVisible(paused);
    if (m_firstView)
        m_firstView->setEnabled(paused || !m_form.isSubmitting());
    if (paused) {
        m_pages->setCurrentIndex(0);
        m_pauseBar->findChild<QPushButton*>()->setDefault(true);
        if (m_firstView)
            m_firstView->setFocus();
    }
}

// Every user command goes through the controller's dispatch rather than being called directly.
void MainWindow::run(const std::function<void()>& handler)
{
    m_form.dispatch(handler);
}

// The labels, the navigation buttons and the grids' focus follow the logic's signals.
void MainWindow::bindToTheLogic()
{
    // Factories: each returns a setter bound to one label that also resizes it, since these labels
    // are placed absolutely and sized to their text.
    const auto showText = [](QLabel* label) {
        return [label](const QString& text) {
            label->setText(text);
            label->adjustSize();
        };
    };
    const auto showCount = [](QLabel* label) {
        return [label](int count) {
            label->setText(QString::number(count));
            label->adjustSize();
        };
    };
    auto* listName = findChild<QLabel*>(QStringLiteral("listNameLabel"));
    auto* listTotal = findChild<QLabel*>(QStringLiteral("listTotalLabel"));
    auto* newListTotal = findChild<QLabel*>(QStringLiteral("newListTotalLabel"));
    auto* status = findChild<QLabel*>(QStringLiteral("statusPanel"));
    connect(&m_form.listFiles, &ListFiles::listNameChanged, listName, showText(listName));
    connect(&m_form, &MainController::statusMessage, status, &QLabel::setText);
    connect(&m_form.currentList, &CarnivalList::carnivalCountChanged, listTotal, showCount(listTotal));
    connect(&m_form.newList, &CarnivalList::carnivalCountChanged, newListTotal, showCount(newListTotal));
    // The counts are shown once now, because the signals only report later changes.
    showCount(listTotal)(m_form.currentList.carnivalCount());
    showCount(newListTotal)(m_form.newList.carnivalCount());

    connect(&m_form.currentList, &CarnivalList::focusRequested, m_grid1, [this] { m_grid1->setFocus(); });
    connect(&m_form.newList, &CarnivalList::focusRequested, m_grid2, [this] { m_grid2->setFocus(); });
    // Lets the logic ask whether the given tab's Add button holds the focus without knowing the
    // widgets.
    m_form.setAddFocusProbe([this](Tab tab) {
        const QString add =
            tab == Tab::CurrentList ? QStringLiteral("addItemButton") : QStringLiteral("addNewButton");
        const auto* button = findChild<QWidget*>(add);
        return button && button->hasFocus();
    });

    auto* progress = findChild<QProgressBar*>(QStringLiteral("submitProgressBar"));
    connect(&m_form, &MainController::runProgressed, progress, [progress](int done, int total) {
        // The maximum is at least 1, so a total of 0 still gives a normal range reading "0 of 1"
        // instead of QProgressBar's busy display for an empty range.
        progress->setRange(0, std::max(1, total));
        progress->setValue(done);
    });
    connect(&m_form, &MainController::navigationChanged, this, &MainWindow::showNavigation);
    showNavigation(Tab::CurrentList, m_form.navigation(Tab::CurrentList));
    showNavigation(Tab::NewList, m_form.navigation(Tab::NewList));
}

// Back, Forward and Refresh follow the logic's state. The first tab's three stay disabled while a
// run holds its page, whatever the state says, which is why showRunUnderWay calls this again when
// the run ends.
void MainWindow::showNavigation(Tab tab, const NavigationState& state)
{
    const QString prefix = tab == Tab::CurrentList ? QString() : QStringLiteral("newList");
    const auto button = [this, &prefix](const QString& base) {
        return findChild<QWidget*>(prefix.isEmpty() ? base : prefix + base.at(0).toUpper() + base.mid(1));
    };
    // During a run the first tab's page is the run's.
    const bool free = tab == Tab::NewList || !m_form.isSubmitting();
    button(QStringLiteral("backButton"))->setEnabled(free && state.canGoBack);
    button(QStringLiteral("forwardButton"))->setEnabled(free && state.canGoForward);
    button(QStringLiteral("refreshButton"))->setEnabled(free && state.canRefresh);
}

// True when widget lies inside any tab's page panel; a null widget is never inside.
bool MainWindow::isInsideBrowser(const QWidget* widget) const
{
    for (QWidget* panel : m_browserPanels) {
        if (widget && panel->isAncestorOf(widget))
            return true;
    }
    return false;
}

// The window sees typed keys before the focused control (key preview); keys inside a page are the page's.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The focus widget, not the object the event is for: inside the page that object is the
    // engine's own, whose type is not ours to ask about.
    if (event->type() == QEvent::ShortcutOverride && isInsideBrowser(QApplication::focusWidget())) {
        // Ctrl+Z in one of the page's fields undoes typing there, not a change of the list.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the ShortcutOverride gives the key to the page, so the window's Undo and Redo
        // shortcuts do not fire. The filter itself still passes the event on rather than consuming
        // it.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            event->accept();
        return QMainWindow::eventFilter(watched, event);
    }
    // Drags and drops are checked before keys; handleDrop consumes only list files and lets
    // everything else go on.
    if (handleDrop(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys are handled only for this window's own widgets outside the pages; other windows and the
    // pages' own keys pass through untouched.
    if (!widget || widget->window() != this || isInsideBrowser(widget))
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 anywhere in the window outside a page asks the logic for help and is consumed.
    if (key->key() == Qt::Key_F1) {
        run([this] { m_form.helpKeyPressed(); });
        return true;
    }
    // Acted on only for the focused widget itself, so Enter seen again on its parents counts once;
    // the menu bar keeps its own meaning for the key.
    if (isEnterKey(key) && widget == QApplication::focusWidget() && !qobject_cast<QMenuBar*>(widget)) {
        // One key press is one command: a focused button is pressed and that is all; elsewhere on
        // the first tab Enter is Auto Submit.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A disabled button still consumes Enter, doing nothing with it.
            if (button->isEnabled())
                button->click();
            return true;
        }
        // On the second tab, Enter outside a button goes on to the widget as usual.
        if (m_form.activeTab() == 0) {
            handleEnter();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Picks the tab's undo stack and runs the edit inside record through the controller, so the rows
// before and after bracket exactly this edit.
void MainWindow::editList(Tab tab, const char* step, const std::function<void()>& edit)
{
    ListUndo* undo = tab == Tab::CurrentList ? m_currentListUndo : m_newListUndo;
    run([&] { undo->record(tr(step), edit); });
}

void MainWindow::listRecentLists()
{
    m_recentMenu->clear();
    const QStringList paths = m_form.listFiles.recentLists();
    for (int i = 0; i < paths.size(); ++i) {
        // "&1 Travel.bcl", with the folder in the tooltip and the status bar.
        QAction* item = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(paths[i]).fileName().replace('&', "&&")));
        item->setToolTip(QDir::toNativeSeparators(paths[i]));
        item->setStatusTip(QDir::toNativeSeparators(paths[i]));
        // The path is copied into the lambda, so each item keeps its own file after the local list
        // is gone.
        connect(item, &QAction::triggered, this, [this, path = paths[i]] { openListFile(path); });
    }
    // An empty history shows one disabled line instead of an empty menu.
    if (paths.isEmpty())
        m_recentMenu->addAction(tr("No lists yet"))->setEnabled(false);
}

void MainWindow::openListFile(const QString& path)
{
    run([this, path] { m_form.openListFile(path); });
}

// A list file dragged from the file manager: one local file whose name ends in ".bcl".
QString MainWindow::droppedList(const QMimeData* data)
{
    // Exactly one URL, naming a local file; several files or a remote link give an empty result,
    // meaning "not a list".
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    // The extension test ignores case, so "Travel.BCL" counts as well.
    return path.endsWith(QStringLiteral(".bcl"), Qt::CaseInsensitive) ? path : QString();
}

// Seen for every widget of the window, the browser views included: a list dropped on the page
// opens as a list instead of being shown as a page.
bool MainWindow::handleDrop(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // Both DragEnter and DragMove are treated as QDragMoveEvent and accepted only when a list is
    // being dragged.
    if (type != QEvent::Drop) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedList(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = droppedList(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->acceptProposedAction();
    // After the drop has ended: the question about unsaved changes is a box of its own.
    QTimer::singleShot(0, this, [this, path] { openListFile(path); });
    return true;
}

// A missing or empty saved geometry leaves the size the constructor set.
void MainWindow::restorePlace()
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    // restoreGeometry keeps a window whose screen is gone on one that is there.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void MainWindow::rememberPlace()
{
    // With no settings file known, nothing is saved; otherwise the file's folder is made first.
    if (m_settingsFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(kGeometryKey, saveGeometry());
}

void MainWindow::handleEnter()
{
    run([this] { m_form.keyTyped(kEnter); });
}

void MainWindow::showUnsavedChanges()
{
    // The asterisk marks unsaved changes in either list.
    setWindowTitle(m_form.listFiles.hasUnsavedChanges() ? QStringLiteral("Vorlix Pro 3*")
                                                        : QStringLiteral("Vorlix Pro 3"));
}

// The logic may refuse, for example when the user cancels the question about unsaved changes; the
// window then stays open and nothing is saved. Otherwise the logic closes before the window's
// place is written.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_form.confirmClose()) {
        event->ignore();
        return;
    }
    m_form.close();
    rememberPlace();
    event->accept();
}
