// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/QuickFinderWindow.h"

#include "gui/OwnerFocus.h"

#include "search/QuickFinderController.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Character code of the full stop, handed to the logic when "." is typed in the results grid, as
// Return in the keyword box hands it 13.
constexpr int kFullStop = 46;
// Stored untranslated and translated by tr() where the add button's caption is set, under this
// class's translation context.
const char* const kAddToCurrentList = QT_TRANSLATE_NOOP("QuickFinderWindow", "Add to Current List");
const char* const kAddToNewList = QT_TRANSLATE_NOOP("QuickFinderWindow", "Add to New List");

// A plain widget window reads as a bare panel to a screen reader; this one is a window of its own.
QAccessibleInterface* accessibleAsWindow(const QString&, QObject* object)
{
    // Only this window class gets the window role; for any other object the factory returns
    // nullptr, so Qt falls back to its usual accessible interfaces.
    if (auto* window = qobject_cast<QuickFinderWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}
} // namespace

// The controller is held by reference and must outlive the window; run wraps each user action the
// window forwards to it.
QuickFinderWindow::QuickFinderWindow(QuickFinderController& form,
                                     std::function<void(const std::function<void()>&)> run, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_form(form),
      m_run(std::move(run))
{
    // A function-local static runs its initializer once per process, so the factory is installed
    // once however many windows are built; the comma expression only gives the static a value.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleAsWindow), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("quickFinderWindow"));
    setWindowTitle(tr("Vorlix Pro Quick Finder"));
    // Children created in build inherit this 8-point font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Starting size and position; placeBesideOwner moves and resizes the window when it is shown
    // beside a visible owner.
    resize(445, 527);
    move(0, 0);
    // build must come first: bindToTheLogic connects to and fills m_keyword, m_found, m_count and
    // m_add, which build creates.
    build();

    bindToTheLogic();
    connect(&form, &QuickFinderController::hideRequested, this, &QWidget::hide);
    connect(&form.results, &CarnivalList::currentRowChanged, this, &QuickFinderWindow::followCurrentRow);
    // A reset, removal or insertion can drop or shift the grid's selection, so each one reselects
    // the controller's current row.
    const auto follow = [this] { followCurrentRow(m_form.results.currentRow()); };
    connect(&form.results, &QAbstractItemModel::modelReset, this, follow);
    connect(&form.results, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(&form.results, &QAbstractItemModel::rowsInserted, this, follow);
}

void QuickFinderWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* box = new QGroupBox(tr("Quickly Locate Blog Carnivals"), this);
    box->setObjectName(QStringLiteral("finderGroup"));
    layout->addWidget(box);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 6, 12, 6);
    boxLayout->setSpacing(6);

    auto* searchRow = new QHBoxLayout;
    auto* label = new QLabel(tr("Enter Keyword Here:"), box);
    label->setObjectName(QStringLiteral("keywordLabel"));
    m_keyword = new QLineEdit(box);
    m_keyword->setObjectName(QStringLiteral("keywordBox"));
    label->setBuddy(m_keyword); // names the field for screen readers
    auto* find = new QPushButton(tr("Find"), box);
    find->setObjectName(QStringLiteral("findButton"));
    find->setFixedWidth(51);
    searchRow->addWidget(label);
    searchRow->addWidget(m_keyword, 1);
    searchRow->addWidget(find);
    boxLayout->addLayout(searchRow);

    m_results = new QTableView(box);
    m_results->setObjectName(QStringLiteral("resultsGrid"));
    // The grid shows the controller's result list directly as its model.
    m_results->setModel(&m_form.results);
    m_results->setToolTip(tr("Always multi-select in downward direction "));
    m_results->setAccessibleName(tr("Results"));
    // Whole rows in one unbroken block, so takeUsersSelection can reduce any selection to a top
    // and a bottom row.
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->horizontalHeader()->hide();
    m_results->verticalHeader()->hide();
    // One 425-pixel column nearly fills the 445-pixel window; rows keep a fixed 20-pixel height.
    m_results->horizontalHeader()->setDefaultSectionSize(425);
    m_results->verticalHeader()->setDefaultSectionSize(20);
    m_results->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_results->installEventFilter(this);
    boxLayout->addWidget(m_results, 1);
    // setModel gives the view a new selection model, so this connection must follow setModel or it
    // would watch a replaced one.
    connect(m_results->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QuickFinderWindow::takeUsersSelection);

    auto* buttons = new QHBoxLayout;
    // Captures buttons and box by reference; it is only called inside build, while both exist.
    const auto addButton = [&](const QString& name, const QString& text, std::function<void()> handler) {
        auto* button = new QPushButton(text, box);
        button->setObjectName(name);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, handler = std::move(handler)] { m_run(handler); });
        return button;
    };
    // m_add is kept because the controller changes its caption and enabled state; its starting
    // caption is replaced by showAddTarget in bindToTheLogic.
    m_add = addButton(QStringLiteral("addResultsButton"), tr(kAddToCurrentList), [this] { m_form.add(); });
    addButton(QStringLiteral("deleteResultButton"), tr("Delete Row"),
              [this] { m_form.deleteCurrentResult(); });
    addButton(QStringLiteral("clearAllResultsButton"), tr("Clear All"), [this] { m_form.clearAllResults(); });
    addButton(QStringLiteral("closeFinderButton"), tr("Close"), [this] { m_form.closeFinder(); });
    boxLayout->addLayout(buttons);

    auto* totals = new QHBoxLayout;
    auto* total = new QLabel(tr("Total Results: "), box);
    total->setObjectName(QStringLiteral("resultsTotalLabel"));
    m_found = new QLabel(box);
    m_found->setObjectName(QStringLiteral("foundResultsLabel"));
    m_found->setStyleSheet(QStringLiteral("color: #1b7a1b; font-weight: bold;"));
    totals->addWidget(total);
    totals->addWidget(m_found, 1);
    boxLayout->addLayout(totals);

    // Counted for Delete Row, never seen: it lies under the grid.
    m_count = new QLabel(QStringLiteral("0"), box);
    m_count->setObjectName(QStringLiteral("resultCountLabel"));
    m_count->hide();

    connect(find, &QPushButton::clicked, this, [this] { m_run([this] { m_form.find(); }); });
    // textEdited fires only for the user's edits, not for setText, so showKeyword writing the
    // controller's keyword back does not loop into keywordEdited.
    connect(m_keyword, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_run([this, text] { m_form.keywordEdited(text); }); });
    connect(m_keyword, &QLineEdit::returnPressed, this,
            [this] { m_run([this] { m_form.keywordKeyTyped(13); }); });
    setTabOrder(m_keyword, find);
    setTabOrder(find, m_results);
}

void QuickFinderWindow::showInFront()
{
    // Placed only when hidden, so a window the user moved while it stayed open is not moved back.
    if (!isVisible())
        placeBesideOwner();
    // Shown again, the keyword is selected: typing replaces it.
    m_keyword->selectAll();
    // keepOnScreen needs the frame that show creates; activation then brings the WindowActivate
    // event that event() passes to the logic.
    show();
    keepOnScreen();
    raise();
    activateWindow();
}

// The frame's size is known only once the window is shown: a frame that runs past the screen's
// edge moves back onto it.
void QuickFinderWindow::keepOnScreen()
{
    if (!screen())
        return;
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // right()+1 is the first pixel past the area. Example: area 0 to 1919, frame left 1700 and 445
    // wide: min(1700, 1920-445 = 1475) = 1475, max(0, 1475) = 1475, so the window moves left to
    // 1475.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        move(x, y);
}

// Uses only its three rectangles, so it can be static. Example of the top: screen 0 to 1039,
// height 560, owner top 700: min(700, 1040-560 = 480) = 480.
QPoint QuickFinderWindow::placeBeside(const QRect& owner, const QSize& size, const QRect& screen)
{
    // Whole on the screen in both directions: the bottom bounds the top as the top does.
    const int top = std::max(screen.top(), std::min(owner.top(), screen.bottom() + 1 - size.height()));
    // Right of the owner when the right edge, owner.right()+width, stays within the screen.
    // Example: owner ending at 799, width 460, screen right 1919: 1259 <= 1919, so x = 800.
    if (owner.right() + size.width() <= screen.right())
        return {owner.right() + 1, top};
    if (owner.left() - size.width() >= screen.left())
        return {owner.left() - size.width(), top};
    // Neither side fits: flush with the screen's right edge, or with its left edge when the window
    // is wider than the screen.
    return {std::max(screen.left(), screen.right() + 1 - size.width()), top};
}

void QuickFinderWindow::placeBesideOwner()
{
    const QWidget* owner = parentWidget();
    // Without a visible owner on a screen, the window keeps its current position.
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    // The size it will be shown at: its layout may ask for more than it was given, and a window
    // manager adds its frame.
    const QSize inner = size().expandedTo(minimumSizeHint());
    // The frame margins, so placeBeside works in frame sizes like the owner's frameGeometry.
    const QSize frame = frameGeometry().size() - size();
    const QPoint at =
        placeBeside(owner->frameGeometry(), inner + frame, owner->screen()->availableGeometry());
    // Resized to the inner size the position was worked out for.
    resize(inner);
    move(at);
}

void QuickFinderWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Runs on every hide, whether by Close or by the controller's hideRequested.
    giveFocusBackToOwner(this);
}

void QuickFinderWindow::bindToTheLogic()
{
    // Signals report only later changes, so the current values are also copied once below.
    connect(&m_form, &QuickFinderController::keywordChanged, this, &QuickFinderWindow::showKeyword);
    connect(&m_form, &QuickFinderController::foundResultsChanged, m_found, &QLabel::setText);
    connect(&m_form, &QuickFinderController::resultCountChanged, m_count,
            [this](int count) { m_count->setText(QString::number(count)); });
    connect(&m_form, &QuickFinderController::addTargetChanged, this, &QuickFinderWindow::showAddTarget);
    connect(&m_form, &QuickFinderController::addAllowedChanged, m_add, &QWidget::setEnabled);
    connect(&m_form, &QuickFinderController::keywordFocusRequested, m_keyword,
            [this] { m_keyword->setFocus(Qt::OtherFocusReason); });
    connect(&m_form.results, &CarnivalList::focusRequested, m_results,
            [this] { m_results->setFocus(Qt::OtherFocusReason); });
    showKeyword(m_form.keyword());
    m_found->setText(m_form.foundResults());
    m_count->setText(QString::number(m_form.resultCount()));
    showAddTarget(m_form.addTarget());
}

void QuickFinderWindow::showKeyword(const QString& keyword)
{
    // Unchanged text returns at once, leaving the user's cursor and selection alone.
    if (m_keyword->text() == keyword)
        return;
    // setText puts the cursor at the end, so the old position is kept and restored while the logic
    // rewrites the keyword.
    const int cursor = m_keyword->cursorPosition();
    m_keyword->setText(keyword);
    m_keyword->setCursorPosition(cursor);
}

void QuickFinderWindow::showAddTarget(Tab tab)
{
    // Any tab other than CurrentList shows the new-list caption.
    m_add->setText(tr(tab == Tab::CurrentList ? kAddToCurrentList : kAddToNewList));
}

void QuickFinderWindow::followCurrentRow(int row)
{
    // Set while takeUsersSelection hands the selection to the controller; its currentRowChanged
    // echo would otherwise collapse a multi-row block to one row.
    if (m_takingSelection)
        return;
    const QModelIndex at = m_form.results.index(row, 0);
    m_results->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_results->scrollTo(at);
}

// The row where the user began the selection is the current row; the other end is the one that moves.
void QuickFinderWindow::takeUsersSelection()
{
    const QModelIndexList rows = m_results->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    int top = rows.first().row(), bottom = top;
    for (const QModelIndex& index : rows) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    // Example: click row 2, shift-click row 5: current is 5, not the top, so the anchor is 2. Drag
    // up from 5 to 2: current 2 is the top, so the anchor is 5.
    const int moving = m_results->selectionModel()->currentIndex().row();
    const int anchor = moving == top ? bottom : top;
    m_takingSelection = true;
    m_form.results.setCurrentRow(anchor);
    m_form.setSelectionSpan(top, bottom);
    m_takingSelection = false;
}

bool QuickFinderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the grid from also using the key, such as for its keyboard search.
    if (watched == m_results && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        m_run([this] { m_form.resultsKeyTyped(kFullStop); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool QuickFinderWindow::event(QEvent* event)
{
    // Each activation reaches the logic, including a click back into the open window; the event
    // still goes on to QWidget::event.
    if (event->type() == QEvent::WindowActivate)
        m_run([this] { m_form.activated(); });
    return QWidget::event(event);
}
