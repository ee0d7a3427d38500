#include "screens/kit/browse_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/csv.h"
#include "screens/kit/keyboard_access.h"

namespace {

// Stored texts are padded to their widths in keys and displays only: none of it is read or copied.
QString withoutPadding(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

}  // namespace

BrowseTableModel::BrowseTableModel(BrowseTable table, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)) {}

int BrowseTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.rowCount;
}

int BrowseTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant BrowseTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_.cell) return {};
    if (role == Qt::EditRole) return table_.cell(index.row(), index.column());
    if (role == Qt::DisplayRole) return withoutPadding(table_.cell(index.row(), index.column()));
    if (role == Qt::ToolTipRole && index.column() == table_.textColumn)
        return withoutPadding(table_.cell(index.row(), index.column()));
    return {};
}

bool BrowseTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // False tells the view that the edit was not taken.
    if (role != Qt::EditRole || !index.isValid() || !table_.edit) return false;
    // The model stores no cells, so the new text goes straight to the table's edit function;
    // dataChanged then makes the view fetch the cell again.
    table_.edit(index.row(), index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

// The heading a person reads, the field's name in its tooltip.
QVariant BrowseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::ToolTipRole) return table_.columns.value(section);
    if (role != Qt::DisplayRole) return {};
    const QString heading = table_.headings.value(section);
    return heading.isEmpty() ? table_.columns.value(section) : heading;
}

Qt::ItemFlags BrowseTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return table_.edit ? flags | Qt::ItemIsEditable : flags;
}

BrowseWindow::BrowseWindow(const BrowseTable& table, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      table_(table),
      view_(new QTableView(this)),
      columnChars_(table.columnChars) {
    setWindowTitle(table.title);
    setModal(true);
    view_->setObjectName(QStringLiteral("browse"));
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setModel(new BrowseTableModel(table, view_));
    view_->setEditTriggers(table.edit ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setWordWrap(false);
    // Fixed row heights keep scrolling and the scroll bar independent of the number of rows.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();  // the tables carry their own line numbers where they matter
    view_->horizontalHeader()->setStretchLastSection(true);
    connect(new QShortcut(QKeySequence::Copy, view_), &QShortcut::activated, this,
            &BrowseWindow::copySelectedRows);
    auto* save = new QPushButton(tr("Save as CSV..."), this);
    save->setObjectName(QStringLiteral("cmdSaveCsv"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &BrowseWindow::askAndSaveCsv);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    resize(800, 500);
    if (table.currentRow >= 0 && table.currentRow < table.rowCount)
        view_->setCurrentIndex(view_->model()->index(table.currentRow, 0));
}

// Column widths and scrolling need the view's final size, which it has only once shown.
void BrowseWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    sizeColumns();
    scrollToCurrentRow();
    KeyboardAccess::windowShown(*this, nullptr);
}

// With an average character width of 8 pixels and a margin of 3, 20 characters come to 8 * 20 + 2
// * 3 = 166 pixels.
int BrowseWindow::widthForChars(int chars) const {
    // The cell's text margin on either side, as the item delegate draws it.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    return view_->fontMetrics().averageCharWidth() * chars + 2 * margin;
}

void BrowseWindow::sizeColumns() {
    // Sized on the rows in view only (the header's resize precision), never on all of them.
    view_->resizeColumnsToContents();
    if (columnChars_ <= 0) return;
    const int widest = widthForChars(columnChars_);
    for (int c = 0; c < view_->model()->columnCount(); ++c)
        if (view_->columnWidth(c) > widest) view_->setColumnWidth(c, widest);
    stretchTextColumn();
}

// The text column takes what the other columns leave of the view's width, however wide its
// longest text: the whole of it is in the cell's tooltip.
void BrowseWindow::stretchTextColumn() {
    const int text = table_.textColumn;
    if (text < 0 || text >= view_->model()->columnCount()) return;
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->horizontalHeader()->setSectionResizeMode(text, QHeaderView::Stretch);
}

void BrowseWindow::scrollToCurrentRow() {
    const QModelIndex current = view_->currentIndex();
    if (current.isValid())
        view_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    else
        view_->scrollToBottom();
}

QString BrowseWindow::selectedRowsText() const {
    QModelIndexList rows = view_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString out;
    for (const QModelIndex& index : rows) {
        QStringList cells;
        for (int c = 0; c < table_.columns.size(); ++c) cells << withoutPadding(table_.cell(index.row(), c));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QString BrowseWindow::csvText() const {
    QString out = csvLine(table_.columns);
    for (int r = 0; r < table_.rowCount; ++r) {
        QStringList cells;
        for (int c = 0; c < table_.columns.size(); ++c) cells << withoutPadding(table_.cell(r, c));
        out += csvLine(cells);
    }
    return out;
}

// Written to a temporary file that replaces the target only once complete.
bool BrowseWindow::saveCsv(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = csvText().toUtf8();
        // Success needs both a complete write and a commit. On any other path the QSaveFile is
        // destroyed uncommitted, which drops the temporary file and leaves an existing target as
        // it was.
        if (file.write(bytes) == bytes.size() && file.commit()) return true;
    }
    // The same line serves a failed open, write or commit; a caller that does not want the reason
    // passes null.
    if (error) *error = file.errorString();
    return false;
}

void BrowseWindow::copySelectedRows() const {
    const QString text = selectedRowsText();
    // With no rows selected the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void BrowseWindow::askAndSaveCsv() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save as CSV"), table_.title + QStringLiteral(".csv"), tr("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    QString error;
    if (!saveCsv(path, &error))
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("The file %1 could not be written\n\n%2").arg(path, error));
}
