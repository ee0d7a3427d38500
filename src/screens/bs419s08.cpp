#include "screens/bs419s08.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/imports_screen.h"
#include "screens/kit/control_style.h"
#include "screens/kit/link_label.h"

namespace {

constexpr int ListChars = 112;  // a whole history row with room for the frame and scroll bar
constexpr int ListRows = 12;

}  // namespace

BS419S08::BS419S08(ImportsScreen& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(true);
    setSizeGripEnabled(true);
    buildControls();
    listImports();
    mirrorModel();
    connectEvents();
}

void BS419S08::buildControls() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    auto* heading = make<QLabel>("lblFormHead1");
    setBold(heading);
    layout->addWidget(heading);
    // The heading and the rows share the fixed-pitch font, so that the column names stand
    // over their columns.
    auto* columns = make<QLabel>("lblcolHeader");
    columns->setFont(fixed);
    list_ = make<QListWidget>("IMPSx");
    list_->setFont(fixed);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideNone);
    const QFontMetrics metrics(fixed);
    list_->setMinimumHeight(metrics.height() * ListRows);
    columns->setIndent(list_->frameWidth() + 3);
    layout->addWidget(columns);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make<QCheckBox>("chkBalloons"));
    buttons->addWidget(make<LinkLabel>("UGlink"));
    buttons->addWidget(make<QLabel>("FLAG"));
    buttons->addStretch();
    auto* undo = make<QPushButton>("cmdUndo");
    undo->setAutoDefault(false);
    buttons->addWidget(undo);
    auto* close = make<QPushButton>("ESCAPE");
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    resize(metrics.horizontalAdvance(QLatin1Char('0')) * ListChars, sizeHint().height());
}

void BS419S08::listImports() {
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItems(model_.rows());
    list_->setCurrentRow(model_.state().value("IMPSx") - 1);
}

void BS419S08::connectEvents() {
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { handle([&] { model_.rowPicked(row + 1); }); });
    onClick("cmdUndo", [this] {
        model_.undoPicked();
        listImports();
    });
    onClick("ESCAPE", model_, &ImportsScreen::close);
    connect(&model_, &ScreenModel::closeRequested, this, [this] { QDialog::done(Rejected); });
}

void BS419S08::reject() {
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
