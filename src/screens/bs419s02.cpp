#include "screens/bs419s02.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <algorithm>

#include "models/review_screen.h"
#include "screens/kit/control_style.h"
#include "screens/kit/link_label.h"
#include "screens/kit/short_menu_popup.h"
#include "screens/review_list_model.h"

namespace {

constexpr int MaxStatementNumber = 99999;  // five digits
constexpr int ListingChars = 120;          // the screen opens wide enough for a whole transaction line

// How far into a list view's viewport an item's text begins.
int textIndent(const QListView& list) {
    // The result counts from the outer edge of the list, since it includes the frame; a caller
    // that wants the margin inside the frame subtracts frameWidth() again. The focus margin plus
    // one pixel is what Qt's common style leaves before an item's text.
    return list.frameWidth() + list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

// lblcolHeader over XNSx: it scrolls sideways with the listing, so that its column names
// stay over the columns of the rows.
class ListingHeading : public QWidget {
public:
    ListingHeading(QListView& list, QWidget* parent)
        : QWidget(parent), list_(list), label_(new QLabel(this)) {
        label_->setObjectName(QStringLiteral("lblcolHeader"));
        label_->setFont(list.font());
        setFixedHeight(label_->fontMetrics().height() + 4);
        const QScrollBar* bar = list.horizontalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &ListingHeading::place);
        connect(bar, &QScrollBar::rangeChanged, this, &ListingHeading::place);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }
    // A new heading text asks its parent for room; this widget has no layout to give it.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) place();
        return QWidget::event(event);
    }

private:
    // Moves the label left by as much as the listing is scrolled. With an indent of 4 and a scroll
    // value of 100, x is -96: the first 96 pixels of the heading are clipped away, as they are in
    // the rows. The label is at least width() - x wide, here width() + 96, so it still reaches the
    // right edge; a longer text gets its full width.
    void place() {
        const int x = textIndent(list_) - list_.horizontalScrollBar()->value();
        label_->setGeometry(x, 0, std::max(label_->sizeHint().width(), width() - x), height());
    }

    QListView& list_;
    QLabel* label_;
};

}  // namespace

BS419S02::BS419S02(ReviewScreen& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(true);
    setSizeGripEnabled(true);
    buildControls();
    mirrorModel();
    connectEvents();
}

// Controls are made top to bottom, left to right: that is their tab order.
void BS419S02::buildControls() {
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(3, 1);
    buildAccountRows(*grid);
    buildListingRows(*grid);
    buildBalanceRows(*grid);
    buildStatementRow(*grid);
    buildButtonRow(*grid);
    // Needs listing_ with its fixed-pitch font already set. At 8 pixels a character the dialog
    // opens 960 pixels wide.
    resize(listing_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * ListingChars, 600);
}

void BS419S02::buildAccountRows(QGridLayout& grid) {
    auto* importing = make<QLabel>("lblImporting");
    setBold(importing);
    grid.addWidget(importing, 0, 0);
    grid.addWidget(readOnly(make<QLineEdit>("BankDesc")), 0, 1, 1, 4);
    grid.addWidget(make<QLabel>("lblDataSource"), 1, 0, 1, 5);
}

void BS419S02::buildListingRows(QGridLayout& grid) {
    auto* heading = make<QLabel>("lblHeading");
    setBold(heading);
    grid.addWidget(heading, 2, 0, 1, 5);

    listing_ = make<QListView>("XNSx");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    listing_->setFont(fixed);
    // The view measures one item and takes that size for the rest, so this holds only while all
    // rows have the same size. It spares measuring each row of a long listing.
    listing_->setUniformItemSizes(true);
    // A long row is reached by scrolling; shortening it with dots would hide its last columns.
    listing_->setTextElideMode(Qt::ElideNone);
    listing_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listing_->setSelectionMode(QAbstractItemView::SingleSelection);
    listing_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view is the parent of the list model, so Qt deletes the two together.
    rows_ = new ReviewListModel(model_, listing_);
    // Advances are fractional: a whole-pixel one would fall short over a hundred characters.
    const QFontMetricsF metrics(fixed);
    // At 7.8 pixels a character, 120 characters need 936 pixels; counted as 7 they would get only
    // 840. The last argument is the text margin inside the frame, doubled for the left and right
    // sides.
    rows_->setCharacterCell(QSizeF(metrics.horizontalAdvance(QLatin1Char('0')), metrics.height() + 2),
                            2 * (textIndent(*listing_) - listing_->frameWidth()));
    listing_->setModel(rows_);

    // Made after the listing because it takes the font and scroll bar from it. Both span the same
    // columns, so their left edges agree and textIndent() is the only offset needed.
    grid.addWidget(new ListingHeading(*listing_, this), 3, 0, 1, 5);
    grid.addWidget(listing_, 4, 0, 1, 5);
    grid.setRowStretch(4, 1);
    grid.addWidget(make<QLabel>("lblFormHead3"), 5, 0, 1, 5);
}

void BS419S02::buildBalanceRows(QGridLayout& grid) {
    // The caption is given here in the code, not left to the model. The object name is still set,
    // so the label can be found by name like the others.
    auto* opening = new QLabel(QStringLiteral("Opening Balance"), this);
    opening->setObjectName(QStringLiteral("lblOpeningBal"));
    grid.addWidget(opening, 6, 0);
    grid.addWidget(readOnlyAmount(make<QLineEdit>("OpeningBal")), 6, 1);
    grid.addWidget(make<QLabel>("lblFormHead2"), 6, 2, Qt::AlignRight);
    grid.addWidget(readOnlyAmount(make<QLineEdit>("PLUSopBal")), 6, 3, Qt::AlignLeft);

    auto* closing = new QLabel(QStringLiteral("Protracted Closing Balance"), this);
    closing->setObjectName(QStringLiteral("lblClosingbal"));
    grid.addWidget(closing, 7, 0);
    grid.addWidget(readOnlyAmount(make<QLineEdit>("Closingbal")), 7, 1);

    auto* records = new QLabel(QStringLiteral("Number of opening Balance records"), this);
    records->setObjectName(QStringLiteral("lblOpenBalrecs"));
    grid.addWidget(records, 8, 0);
    grid.addWidget(readOnlyAmount(make<QLineEdit>("OpenBalrecs")), 8, 1);

    auto* appending = make<QLabel>("lblFormHead4");
    setBold(appending);
    grid.addWidget(appending, 9, 0, 1, 5);
    grid.addWidget(make<QLabel>("lblClosBal1"), 10, 0);
    grid.addWidget(readOnlyAmount(make<QLineEdit>("ClosBal1")), 10, 1);
}

void BS419S02::buildStatementRow(QGridLayout& grid) {
    grid.addWidget(make<QLabel>("lblBeginSno"), 11, 0);
    auto* statno = make<QSpinBox>("statno1");
    // Without this the spin box would stop at 99 and clamp any larger number the mirror sets.
    statno->setRange(0, MaxStatementNumber);
    statno->setAlignment(Qt::AlignRight);
    grid.addWidget(statno, 11, 1);
    auto* options = make<QComboBox>("OPTSx");
    // Filled before mirrorModel() runs, so that the mirror has entries to select from. The entries
    // count from 0 here and from 1 in the model, hence the index + 1 in connectEvents().
    options->addItems(model_.props().OPTS);
    options->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid.addWidget(options, 11, 2, 1, 2, Qt::AlignLeft);
}

void BS419S02::buildButtonRow(QGridLayout& grid) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make<QLabel>("FLAG"));
    for (const char* name : {"cmdProcess", "cmdViewQIF", "cmdViewCats", "cmdShowErrs", "cmdClearAll",
                             "cmdClrAllHelp", "cmdUndoSTAT", "cmdUndoHelp", "cmdapendHelp"})
        buttons->addWidget(make<QPushButton>(name));
    buttons->addStretch();
    buttons->addWidget(make<QPushButton>("ESCAPE"));
    // Enter in the statement number must not post: no button answers Enter unless it has the focus.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    grid.addLayout(buttons, 12, 0, 1, 5);

    auto* help = new QHBoxLayout;
    help->addWidget(make<QCheckBox>("chkBalloons"));
    help->addWidget(make<LinkLabel>("UGlink"));
    help->addStretch();
    grid.addLayout(help, 13, 0, 1, 5);
}

// The mirror blocks the widgets' signals while it copies the model's state, so everything
// below is the person's doing.
void BS419S02::connectEvents() {
    onClick("cmdProcess", model_, &ReviewScreen::process);
    onClick("cmdShowErrs", model_, &ReviewScreen::showErrors);
    onClick("cmdClearAll", model_, &ReviewScreen::clearAll);
    onClick("cmdUndoSTAT", model_, &ReviewScreen::unreconcileAll);
    attachShortMenu(
        *findChild<QPushButton*>(QStringLiteral("cmdUndoSTAT")),
        [this] { return model_.shortMenu(QStringLiteral("cmdUndoSTAT")); },
        [this](const std::function<void()>& chosen) { handle(chosen); });
    onClick("cmdapendHelp", model_, &ReviewScreen::appendHelp);
    onClick("cmdUndoHelp", model_, &ReviewScreen::unreconcileHelp);
    onClick("cmdClrAllHelp", model_, &ReviewScreen::clearAllHelp);
    onClick("ESCAPE", model_, &ReviewScreen::close);
    onClick("cmdViewQIF", [this] { model_.edit(selectedRow()); });
    onClick("cmdViewCats", [this] { model_.viewDetails(selectedRow()); });
    // A double-click is Edit, and does nothing while Edit cannot be clicked.
    auto* edit = findChild<QPushButton*>(QStringLiteral("cmdViewQIF"));
    connect(listing_, &QListView::doubleClicked, edit, &QPushButton::click);
    // activated is the person's choice only, never the mirror's.
    connect(findChild<QComboBox*>(QStringLiteral("OPTSx")), &QComboBox::activated, this,
            [this](int index) { handle([&] { model_.optionChosen(index + 1); }); });
    connect(findChild<QSpinBox*>(QStringLiteral("statno1")), &QSpinBox::valueChanged, this,
            [this](int statno) { handle([&] { model_.firstStatementChanged(statno); }); });
    connect(&model_, &ReviewScreen::listingChanged, rows_, &ReviewListModel::refill);
    connect(&model_, &ScreenModel::closeRequested, this, &BS419S02::finish);
}

// The row of XNSx selected, counting from 1; 0 when none is.
int BS419S02::selectedRow() const {
    // Single selection means at most one entry. The view's row 0 becomes 1, which leaves 0 free to
    // mean none.
    const QModelIndexList selected = listing_->selectionModel()->selectedRows();
    return selected.isEmpty() ? 0 : selected.constFirst().row() + 1;
}

// The model's closeRequested ends the screen.
void BS419S02::reject() {
    // Esc and the close box both arrive here. While the model is open it is only asked to close,
    // and the dialog ends when closeRequested reaches finish(). Once the model is closed there is
    // nothing left to ask, so the dialog ends at once.
    if (model_.isClosed())
        finish();
    else
        handle([&] { model_.close(); });
}

// Gives the caller of exec() its answer: Accepted if the last posting went through, otherwise
// Rejected. It calls done() and not reject(), which would go back to the model.
void BS419S02::finish() { QDialog::done(model_.lastPosting().posted ? Accepted : Rejected); }
