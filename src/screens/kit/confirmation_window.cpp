#include "screens/kit/confirmation_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/action_confirmation.h"
#include "screens/kit/state_mirror.h"

ConfirmationWindow::ConfirmationWindow(ActionConfirmation& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(true);
}

void ConfirmationWindow::build(QWidget* between) {
    auto* column = new QVBoxLayout(this);
    auto* head1 = make<QLabel>("lblFormHead1");
    QFont large = head1->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.4);
    head1->setFont(large);
    column->addWidget(head1);
    auto* head2 = make<QLabel>("lblFormHead2");
    QFont bold = head2->font();
    bold.setBold(true);
    head2->setFont(bold);
    column->addWidget(head2);
    if (between) column->addWidget(between, 1);
    column->addWidget(makeOptionGroup(QStringLiteral("OG1"), model_.options(), this));

    auto* buttons = new QHBoxLayout;
    auto* flag = make<QToolButton>("FLAG");
    flag->setAutoRaise(true);
    buttons->addWidget(flag);
    buttons->addStretch();
    auto* goOn = make<QPushButton>("cmdGoOn");
    buttons->addWidget(goOn);
    auto* cancel = make<QPushButton>("cmdCancel");
    cancel->setDefault(true);  // Enter is the safe answer
    buttons->addWidget(cancel);
    goOn->setAutoDefault(false);
    column->addLayout(buttons);

    mirrorModel();
    connect(optionButtons(findChild<QWidget*>(QStringLiteral("OG1"))), &QButtonGroup::idToggled, this,
            [this](int option, bool checked) {
                if (checked) handle([&] { model_.optionChosen(option); });
            });
    onClick("cmdGoOn", model_, &ActionConfirmation::goOn);
    onClick("cmdCancel", model_, &ActionConfirmation::cancel);
    connect(&model_, &ScreenModel::closeRequested, this,
            [this] { QDialog::done(model_.confirmed() ? Accepted : Rejected); });
}

void ConfirmationWindow::reject() {
    // Once the model is closed there is nothing left to ask, so the dialog ends at once. Until
    // then the model decides, and its closeRequested ends the dialog.
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
