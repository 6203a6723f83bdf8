// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/HistoryWindow.h"

#include "gui/OwnerFocus.h"
#include "platform/Desktop.h"
#include "site/AnswerCopies.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Quotes a field for CSV only when it holds a comma, a double quote, a carriage return or a line
// feed, doubling any quotes inside. For example, `say "hi", then` becomes `"say ""hi"", then"`,
// and a plain `abc` stays as it is.
QString csvField(QString text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // The inner quotes are doubled before the outer pair is added; in the other order the outer
    // quotes would be doubled too.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Local time with its offset: a file read elsewhere, or after a clock change, still says when.
QString exportTime(const QDateTime& time)
{
    // The local time is turned into a time with a fixed offset from UTC, so the ISO string carries
    // that offset and not just a bare local clock time.
    const QDateTime local = time.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// A field of one line of tab-separated text: its own tabs and line breaks become blanks.
QString tsvField(QString text)
{
    // Each character is changed in place and nothing is removed, so the text keeps its length. No
    // field can add a column or a row to the tab-separated copy.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}
} // namespace

// Keeps a reference, not a copy, so the history must outlive the model.
HistoryModel::HistoryModel(SubmissionHistory& history, QObject* parent)
    : QAbstractTableModel(parent), m_history(history)
{}

// Each change of filter throws away the loaded pages and starts again from the first page.
void HistoryModel::setFilter(const QString& filter)
{
    m_filter = filter;
    reload();
}

void HistoryModel::reload()
{
    // This is a reset, not an insert, because the whole row list is replaced. Views drop their
    // selection and current index, and listeners of modelReset re-check their state.
    beginResetModel();
    // A "before" of 0 asks for the first page. Later pages pass the id of the last row held, as
    // fetchMore and exportCsv do.
    m_rows = m_history.attempts(m_filter, 0, kPageRows);
    // Only a short page proves the end. A page of exactly kPageRows leaves m_atEnd false, and the
    // next fetchMore then gets an empty page and sets it.
    m_atEnd = m_rows.size() < kPageRows;
    endResetModel();
}

// Returns the English text: the CSV header uses it as it is, and headerData translates it for the
// screen.
QString HistoryModel::header(int column)
{
    switch (column) {
    case Time:
        return QStringLiteral(QT_TR_NOOP("Time"));
    case Carnival:
        return QStringLiteral(QT_TR_NOOP("Carnival"));
    case Category:
        return QStringLiteral(QT_TR_NOOP("Category"));
    case Outcome:
        return QStringLiteral(QT_TR_NOOP("Outcome"));
    case Reason:
        return QStringLiteral(QT_TR_NOOP("Reason"));
    case HttpStatus:
        return QStringLiteral(QT_TR_NOOP("HTTP status"));
    case PageMessage:
        return QStringLiteral(QT_TR_NOOP("Directory's words"));
    case PageTitle:
        return QStringLiteral(QT_TR_NOOP("Answer page"));
    case FinalUrl:
        return QStringLiteral(QT_TR_NOOP("Answer address"));
    case AnswerCopy:
        return QStringLiteral(QT_TR_NOOP("Answer copy"));
    case Permalink:
        return QStringLiteral(QT_TR_NOOP("Permalink"));
    case Title:
        return QStringLiteral(QT_TR_NOOP("Post title"));
    case CarnivalRef:
        return QStringLiteral(QT_TR_NOOP("Carnival ref"));
    case CategoryRef:
        return QStringLiteral(QT_TR_NOOP("Category ref"));
    case ListFile:
        return QStringLiteral(QT_TR_NOOP("List file"));
    default:
        return {};
    }
}

// Static and shared by the display, the tooltips, the tab-separated copy and the CSV export, so
// all of them show the same fields. Only the export swaps the Time cell for an offset time.
QString HistoryModel::cellText(const SubmissionAttempt& a, int column)
{
    switch (column) {
    case Time:
        // Stored in UTC; read in the user's own time.
        return a.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Permalink:
        return a.permalink;
    case Title:
        return a.postTitle;
    case Carnival:
        return a.carnivalName;
    case CarnivalRef:
        return a.carnivalRef;
    case Category:
        return a.categoryName;
    case CategoryRef:
        return a.categoryRef;
    case Outcome:
        return SubmissionAttempt::outcomeText(a.outcome);
    case Reason:
        return a.reason;
    case HttpStatus:
        // A status of 0 or below gives an empty cell rather than "0".
        return a.httpStatus > 0 ? QString::number(a.httpStatus) : QString();
    case PageMessage:
        return a.evidence.pageMessage;
    case PageTitle:
        return a.evidence.pageTitle;
    case FinalUrl:
        return a.evidence.finalUrl;
    case AnswerCopy:
        return a.evidence.copyPath;
    case ListFile:
        return a.listFile;
    default:
        return {};
    }
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: an index with a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The outcomes as the history window shows them, for the translator.
[[maybe_unused]] constexpr const char* kShownOutcomes[] = {
    QT_TRANSLATE_NOOP("HistoryModel", "submitted"),       QT_TRANSLATE_NOOP("HistoryModel", "failed"),
    QT_TRANSLATE_NOOP("HistoryModel", "skipped"),         QT_TRANSLATE_NOOP("HistoryModel", "refused"),
    QT_TRANSLATE_NOOP("HistoryModel", "outcome unknown"),
};

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index whose row is past the rows now loaded.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole) {
        // The outcome is read in the user's language; what is stored and exported stays English.
        const QString text = cellText(m_rows[index.row()], index.column());
        // The English text is looked up in the HistoryModel context, which kShownOutcomes fills
        // for the translator; without a translation, tr returns the English unchanged.
        return index.column() == Outcome ? tr(text.toUtf8().constData()) : text;
    }
    if (role == Qt::ToolTipRole) {
        // Rich text wraps: a long reason reads whole in its tooltip.
        const QString text = cellText(m_rows[index.row()], index.column());
        // The text is escaped so that a reason holding < or & shows literally inside the rich-text
        // paragraph. An empty cell gets no tooltip at all.
        return text.isEmpty() ? QVariant() : QVariant(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
    }
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(tr(qPrintable(header(section)))) : QVariant();
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const
{
    // True until a short page has been seen; the view calls fetchMore when the user scrolls to the
    // end.
    return !parent.isValid() && !m_atEnd;
}

void HistoryModel::fetchMore(const QModelIndex& parent)
{
    // With no rows there is no last id to go on from. An empty first page has already set m_atEnd
    // anyway.
    if (parent.isValid() || m_atEnd || m_rows.isEmpty())
        return;
    const QList<SubmissionAttempt> more = m_history.attempts(m_filter, m_rows.last().id, kPageRows);
    m_atEnd = more.size() < kPageRows;
    // An empty page ends paging without an insert, because beginInsertRows would get a last row
    // below its first.
    if (more.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // For example, with 200 rows held and 150 more fetched, rows 200 to 349 are announced before
    // the append.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    m_rows.append(more);
    endInsertRows();
}

HistoryWindow::HistoryWindow(SubmissionHistory& history, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_history(history), m_desktop(desktop)
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr("Submission History"));
    resize(980, 420);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(tr("Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("historyFilter"));
    m_filter->setPlaceholderText(tr("Permalink, carnival or post title"));
    m_filter->setClearButtonEnabled(true);
    caption->setBuddy(m_filter);
    auto* exportButton = new QPushButton(tr("Export CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));
    // Without this, Enter typed in the filter would press Export.
    exportButton->setAutoDefault(false);
    top->addWidget(caption);
    top->addWidget(m_filter, 1);
    top->addWidget(exportButton);
    layout->addLayout(top);

    m_model = new HistoryModel(history, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setAccessibleName(tr("Submission attempts"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing measures the rows' contents, however many.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed to the font's line height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Sets the widths of the first ten columns, in column order. Any later columns keep the
    // default width, and the last one stretches to fill the view.
    const int widths[] = {135, 150, 100, 90, 200, 75, 230, 160, 80, 85};
    for (int column = 0; column < int(std::size(widths)); ++column)
        m_table->setColumnWidth(column, widths[column]);
    layout->addWidget(m_table, 1);

    auto* bottom = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("historyCount"));
    bottom->addWidget(m_count, 1);
    m_openCopy = new QPushButton(tr("Open Answer Copy"), this);
    m_openCopy->setObjectName(QStringLiteral("openAnswerCopyButton"));
    m_openCopy->setAutoDefault(false);
    bottom->addWidget(m_openCopy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Enter in the table opens the row's copy; it never closes the window.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Esc closes the window wherever its focus is, the table's included.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::reject);
    // As a widget shortcut, the copy key acts only while the table has focus, so Ctrl+C in the
    // filter still copies the filter's text.
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this,
            [this] { QGuiApplication::clipboard()->setText(selectedRowsText()); });

    // Surrounding blanks are trimmed and do not narrow the search. The count is redrawn after the
    // model's reset has loaded the new first page.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setFilter(text.trimmed());
        showCount();
    });
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportAsked);
    connect(m_openCopy, &QPushButton::clicked, this, &HistoryWindow::openAnswerCopy);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &HistoryWindow::openAnswerCopy);
    // Both the main Return key and the keypad Enter open the copy, and only while the table has
    // focus.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* openKey = new QShortcut(QKeySequence(key), m_table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(openKey, &QShortcut::activated, this, &HistoryWindow::openAnswerCopy);
    }
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HistoryWindow::showCopyState);
    // A reset clears the current index, so the button is checked again rather than left enabled
    // for a row that is gone.
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryWindow::showCopyState);
    showCopyState();
}

QString HistoryWindow::answerCopy(int row) const
{
    // An invalid current index gives row -1, which falls out here as "no copy".
    if (row < 0 || row >= m_model->rowCount())
        return {};
    // Copies of older runs are removed to bound the disk use: only one still there is offered.
    return AnswerCopies::savedCopy(m_model->attempt(row).evidence.copyPath);
}

void HistoryWindow::showCopyState()
{
    // The button is disabled with no current row, with no copy recorded, and with a copy no longer
    // kept.
    m_openCopy->setEnabled(!answerCopy(m_table->currentIndex().row()).isEmpty());
}

void HistoryWindow::openAnswerCopy()
{
    const int row = m_table->currentIndex().row();
    if (row < 0)
        return;
    const QString copy = answerCopy(row);
    if (copy.isEmpty()) {
        // Tells the two empty cases apart: no path was ever recorded, or a path was recorded but
        // its file is no longer kept.
        m_desktop.showMessage(m_model->attempt(row).evidence.copyPath.isEmpty()
                                  ? tr("No copy of this answer was saved.")
                                  : tr("The copy of this answer is no longer kept: only the last runs keep "
                                       "their copies."));
        return;
    }
    if (!m_desktop.openDocument(copy))
        m_desktop.showMessage(
            tr("The copy of this answer could not be opened: %1").arg(QDir::toNativeSeparators(copy)));
}

void HistoryWindow::showInFront()
{
    // Reloads so that attempts recorded while the window was hidden appear. Raising and activating
    // bring an already open window to the front.
    m_model->reload();
    showCount();
    show();
    raise();
    activateWindow();
}

void HistoryWindow::hideEvent(QHideEvent* event)
{
    // The base class handles the hide first, then giveFocusBackToOwner is called with this window.
    QDialog::hideEvent(event);
    giveFocusBackToOwner(this);
}

void HistoryWindow::showCount()
{
    // With the history closed, its own problem text is shown, or a general line if that text is
    // empty.
    if (!m_history.isOpen()) {
        m_count->setText(m_history.problem().isEmpty() ? tr("The submission history is not available.")
                                                       : m_history.problem());
        return;
    }
    const int shown = m_model->rowCount();
    // While more pages may exist, only the rows loaded so far are counted, marked with "+". For
    // example, a full first page of 200 reads "200+ attempts", not a total.
    m_count->setText(m_model->canFetchMore({})
                         ? tr("%1+ attempts").arg(shown)
                         : (shown == 1 ? tr("1 attempt") : tr("%1 attempts").arg(shown)));
}

QString HistoryWindow::selectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows gives rows in the order they were selected; sorting makes the pasted text
    // follow the table's order.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : std::as_const(rows)) {
        QStringList fields;
        for (int column = 0; column < HistoryModel::ColumnCount; ++column)
            fields.append(tsvField(HistoryModel::cellText(m_model->attempt(row), column)));
        // All columns are copied, tab-joined, with one line per row. The time keeps its on-screen
        // local format here, unlike in the CSV.
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString HistoryWindow::withCsvExtension(const QString& path)
{
    // The check ignores case, so "log.CSV" is kept as it is, "log" becomes "log.csv", and
    // "log.csv.bak" becomes "log.csv.bak.csv".
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".csv");
}

void HistoryWindow::exportAsked()
{
    const QString chosen = m_desktop.saveFileName(tr("Export Submission History"),
                                                  {{tr("CSV files"), QStringLiteral("*.csv")}}, QString());
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const QString path = withCsvExtension(chosen);
    // The dialog asked about the name as typed; the name it gets now may be another file's.
    if (path != chosen && QFileInfo::exists(path) &&
        !m_desktop.askYesNo(
            QStringLiteral("Vorlix Pro"),
            tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
            Desktop::Icon::Warning))
        return;
    QString error;
    if (!exportCsv(path, &error)) {
        m_desktop.showMessage(tr("The history could not be exported: ") + error);
        return;
    }
    m_desktop.showMessage(tr("The history was exported to\n") + QDir::toNativeSeparators(path));
}

bool HistoryWindow::exportCsv(const QString& path, QString* error)
{
    // QSaveFile writes aside and replaces the target only on commit, so a failed export leaves any
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QStringList headers;
    for (int column = 0; column < HistoryModel::ColumnCount; ++column)
        headers.append(csvField(HistoryModel::header(column)));
    // The header row is English, UTF-8, and ends in CRLF, as does every row below it.
    file.write((headers.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    qint64 before = 0;
    for (;;) {
        // Reads from the history itself with the table's filter, so every matching attempt is
        // exported, not only the pages the table has loaded. It pages by last id, as fetchMore
        // does.
        const QList<SubmissionAttempt> page = m_history.attempts(m_model->filter(), before, 1000);
        for (const SubmissionAttempt& attempt : page) {
            QStringList fields;
            for (int column = 0; column < HistoryModel::ColumnCount; ++column)
                fields.append(csvField(column == HistoryModel::Time
                                           ? exportTime(attempt.time)
                                           : HistoryModel::cellText(attempt, column)));
            file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
        }
        // A short page ends the loop. A total that is an exact multiple of 1000 costs one more,
        // empty, query.
        if (page.size() < 1000)
            break;
        before = page.last().id;
    }
    // Errors from earlier writes also surface here, as commit fails and the target file is left as
    // it was.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
