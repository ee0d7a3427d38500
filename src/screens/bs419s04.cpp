#include "screens/bs419s04.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/screen_state.h"
#include "models/opening_balance_editor.h"
#include "screens/kit/control_style.h"
#include "screens/kit/link_label.h"
#include "screens/kit/state_mirror.h"

namespace {

constexpr int LineChars = 60;  // a QIF line is short: a letter and a field
constexpr int LineRows = 8;

}  // namespace

BS419S04::BS419S04(OpeningBalanceEditor& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(false);
    buildControls();
    mirrorModel();
    colourHeading();
    connectEvents();
}

// Controls are made top to bottom, left to right: that is their tab order.
void BS419S04::buildControls() {
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    auto* importing = make<QLabel>("lblImporting");
    setBold(importing);
    grid->addWidget(importing, 0, 0);
    grid->addWidget(readOnly(make<QLineEdit>("BankDesc")), 0, 1);
    buildQifRows(*grid);
    buildOptionRows(*grid);
    buildButtonRow(*grid);
}

void BS419S04::buildQifRows(QGridLayout& grid) {
    auto* view = make<QLabel>("lblViewQif");
    setBold(view);
    grid.addWidget(view, 1, 0, 1, 2);
    grid.addWidget(make<QLabel>("lblDetails"), 2, 0, 1, 2);
    grid.addWidget(make<QLabel>("lblQifTrans"), 3, 0, Qt::AlignTop);

    auto* lines = make<QListWidget>("LINSx");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lines->setFont(fixed);
    lines->setSelectionMode(QAbstractItemView::SingleSelection);
    lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const LinsRow& row : model_.props().LINS) lines->addItem(row.text);
    const QFontMetrics metrics(fixed);
    lines->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * LineChars,
                          metrics.height() * LineRows);
    grid.addWidget(lines, 3, 1);
    grid.setRowStretch(3, 1);
}

// The option group stands in a grid: each option with the label of the kind of record it
// serves beside it, under the heading "Transaction Type".
void BS419S04::buildOptionRows(QGridLayout& grid) {
    auto* heading = make<QLabel>("lblformhead2");
    setBold(heading);
    grid.addWidget(heading, 4, 0, 1, 2);
    grid.addWidget(make<QLabel>("lblAmount"), 5, 0);
    auto* amount = readOnlyAmount(make<QLineEdit>("amount"));
    grid.addWidget(amount, 5, 1, Qt::AlignLeft);

    auto* optionsHeading = make<QLabel>("lblOGhead");
    setBold(optionsHeading);
    grid.addWidget(optionsHeading, 6, 0, 1, 2);

    auto* box = make<QGroupBox>("OG");
    // The button group is exclusive by default, so ticking one option clears the others. It is a
    // child of the box, and connectEvents() gets it back from there through optionButtons().
    auto* group = new QButtonGroup(box);
    auto* options = new QGridLayout(box);
    options->addWidget(make<QLabel>("lblTransType"), 0, 1);
    const char* kinds[] = {"lblAllTypes", "lblOpBal2", "lblOpBal3", "lblOpBal4", "lblOpBal5"};
    // Options count from 1, as the model is given them, while kinds counts from 0: option 1 takes
    // lblAllTypes and option 5 takes lblOpBal5. Row 0 holds the column heading, so option 3 stands
    // in grid row 3 and its button is named OG_3.
    for (int option = 1; option <= 5; ++option) {
        auto* radio = new QRadioButton(box);
        radio->setObjectName(QStringLiteral("OG_%1").arg(option));
        group->addButton(radio, option);
        options->addWidget(radio, option, 0, Qt::AlignLeft);
        auto* kind = new QLabel(box);
        kind->setObjectName(QLatin1String(kinds[option - 1]));
        options->addWidget(kind, option, 1);
    }
    options->setColumnStretch(0, 1);
    grid.addWidget(box, 7, 0, 1, 2);
    grid.addWidget(make<QCheckBox>("chkCleared"), 8, 0, 1, 2, Qt::AlignLeft);
}

void BS419S04::buildButtonRow(QGridLayout& grid) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make<QLabel>("FLAG"));
    buttons->addWidget(make<QPushButton>("cmdApply"));
    buttons->addWidget(make<QCheckBox>("chkBalloons"));
    buttons->addWidget(make<LinkLabel>("UGlink"));
    buttons->addStretch();
    buttons->addWidget(make<QPushButton>("ESCAPE"));
    // In a dialog, push buttons answer Enter by default even without the focus, so Enter pressed
    // elsewhere could set off cmdApply. The loop must come after both buttons are made.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    grid.addLayout(buttons, 9, 0, 1, 2);
}

// The mirror blocks the widgets' signals while it copies the model's state, so everything
// below is the person's doing.
void BS419S04::connectEvents() {
    onClick("cmdApply", model_, &OpeningBalanceEditor::apply);
    onClick("ESCAPE", model_, &OpeningBalanceEditor::close);
    connect(optionButtons(findChild<QWidget*>(QStringLiteral("OG"))), &QButtonGroup::idToggled, this,
            [this](int option, bool checked) {
                if (checked) handle([&] { model_.optionChosen(option); });
            });
    connect(findChild<QCheckBox*>(QStringLiteral("chkCleared")), &QCheckBox::toggled, this,
            [this](bool ticked) { handle([&] { model_.clearedTicked(ticked); }); });
    connect(&model_.state(), &ScreenState::changed, this, [this](const QString& name) {
        if (name == QLatin1String("lblformhead2")) colourHeading();
    });
    connect(&model_, &ScreenModel::closeRequested, this, [this] { QDialog::done(Rejected); });
    // The window only ever shows its model: when the model goes, so does the window.
    connect(&model_, &QObject::destroyed, this, [this] { delete this; });
}

// Sets the text colour through the label's palette. When the colour is not red it is taken from
// the dialog's palette, not the label's, which may still hold the red set earlier; that is how the
// heading returns to normal.
void BS419S04::colourHeading() {
    auto* heading = findChild<QLabel*>(QStringLiteral("lblformhead2"));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, model_.headingColour() == HeadingColour::Red
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::WindowText));
    heading->setPalette(palette);
}

void BS419S04::reject() {
    // An open model is asked to close and ends the dialog through closeRequested. A model that is
    // closed already is not asked again.
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
