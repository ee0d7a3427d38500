#include "screens/bs419s03.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "models/split_view.h"
#include "screens/kit/control_style.h"
#include "screens/kit/link_label.h"

namespace {

constexpr int ListChars = 132;  // a whole element row with room for the frame and scroll bar
constexpr int ListRows = 12;

}  // namespace

BS419S03::BS419S03(SplitView& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(false);
    setSizeGripEnabled(true);
    buildControls();
    mirrorModel();
    connectEvents();
}

void BS419S03::buildControls() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);

    auto* importing = make<QLabel>("lblImporting");
    setBold(importing);
    grid->addWidget(importing, 0, 0);
    auto* account = make<QLineEdit>("BankDesc");
    account->setReadOnly(true);
    // Tab passes over the field, but a click still gives it the focus, so its text can be selected
    // and copied.
    account->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(account, 0, 1, 1, 2);

    auto* heading = make<QLabel>("lblHeading");
    setBold(heading);
    grid->addWidget(heading, 1, 0, 1, 3);

    // The heading and the rows share the fixed-pitch font, so that the column names stand
    // over their columns.
    auto* columns = make<QLabel>("lblcolHeader");
    columns->setFont(fixed);
    auto* list = make<QListWidget>("ELTSx");
    list->setFont(fixed);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideNone);
    // Added before mirrorModel() runs, so the rows are there when the list's state is applied.
    for (const EltsRow& row : model_.props().ELTS) list->addItem(row.text);
    const QFontMetrics metrics(fixed);
    list->setMinimumHeight(metrics.height() * ListRows);
    // Moves the column names past the list's frame and a small text margin, so they start where
    // the row texts do.
    columns->setIndent(list->frameWidth() + 3);
    grid->addWidget(columns, 2, 0, 1, 3);
    grid->addWidget(list, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);

    auto* totalLabel = make<QLabel>("lblTotal");
    grid->addWidget(totalLabel, 4, 0);
    auto* total = readOnlyAmount(make<QLineEdit>("totamount"));
    grid->addWidget(total, 4, 1, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make<QCheckBox>("chkBalloons"));
    buttons->addWidget(make<LinkLabel>("UGlink"));
    buttons->addWidget(make<QLabel>("FLAG"));
    buttons->addStretch();
    auto* close = make<QPushButton>("ESCAPE");
    close->setAutoDefault(false);
    buttons->addWidget(close);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // Must follow the layout work, since sizeHint() takes its height from the finished grid.
    resize(metrics.horizontalAdvance(QLatin1Char('0')) * ListChars, sizeHint().height());
}

void BS419S03::connectEvents() {
    onClick("ESCAPE", model_, &SplitView::close);
    // Calls done() directly, because reject() is overridden below and would turn to the model
    // again.
    connect(&model_, &ScreenModel::closeRequested, this, [this] { QDialog::done(Rejected); });
    // The window only ever shows its model: when the model goes, so does the window.
    connect(&model_, &QObject::destroyed, this, [this] { delete this; });
}

// While the model is open this only asks it to close, and closeRequested then ends the dialog;
// with the model already closed it ends the dialog itself.
void BS419S03::reject() {
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
