#include "screens/bs000s01.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/help_message.h"
#include "screens/kit/link_label.h"

BS000S01::BS000S01(HelpMessage& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(false);
    setSizeGripEnabled(true);
    buildControls();
    mirrorModel();
    connectEvents();
    resize(560, 380);
}

// Controls are made top to bottom, left to right: that is their tab order.
void BS000S01::buildControls() {
    auto* column = new QVBoxLayout(this);
    // This spelling is the control's key: connectEvents finds the text under the same name.
    auto* text = make<QTextBrowser>("Mesage");
    // Links are followed through the model, which opens only the safe ones.
    text->setOpenLinks(false);
    text->setReadOnly(!model_.isMaintainer());
    // For a reader, Tab passes over the text, but a click still gives it focus for selecting and
    // scrolling.
    text->setFocusPolicy(model_.isMaintainer() ? Qt::StrongFocus : Qt::ClickFocus);
    column->addWidget(text, 1);

    auto* guide = new QHBoxLayout;
    guide->addWidget(make<LinkLabel>("UGlink"));
    guide->addStretch();
    guide->addWidget(make<QToolButton>("FLAG"));
    column->addLayout(guide);

    auto* maintainer = new QHBoxLayout;
    maintainer->addWidget(make<QLineEdit>("UGremURL"), 1);
    maintainer->addWidget(make<QPushButton>("mkLink"));
    maintainer->addWidget(make<QPushButton>("SaveLink"));
    maintainer->addWidget(make<QPushButton>("cmdClose2"));
    column->addLayout(maintainer);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make<QPushButton>("cmdPRINT"));
    buttons->addWidget(make<QPushButton>("masterEdit"));
    buttons->addStretch();
    auto* close = make<QPushButton>("cmdClose");
    close->setDefault(true);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take Enter from Close.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(b == close);
    setEscapeButton("cmdClose");
}

void BS000S01::connectEvents() {
    onClick("cmdClose", model_, &HelpMessage::close);
    onClick("cmdClose2", model_, &HelpMessage::close);
    onClick("masterEdit", model_, &HelpMessage::change);
    onClick("cmdPRINT", model_, &HelpMessage::print);
    onClick("mkLink", model_, &HelpMessage::makeLink);
    onClick("SaveLink", model_, &HelpMessage::saveLink);
    onClick("FLAG", model_, &HelpMessage::flagClicked);
    connect(findChild<LinkLabel*>(QStringLiteral("UGlink")), &LinkLabel::clicked, this,
            [this] { handle([&] { model_.guideLinkClicked(); }); });
    auto* text = findChild<QTextBrowser*>(QStringLiteral("Mesage"));
    connect(text, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { handle([&] { model_.followLink(link); }); });
    connect(text, &QTextBrowser::textChanged, this, [this, text] {
        if (!text->isReadOnly()) handle([&] { model_.messageEdited(text->toPlainText()); });
    });
    connect(findChild<QLineEdit*>(QStringLiteral("UGremURL")), &QLineEdit::textEdited, this,
            [this](const QString& address) { handle([&] { model_.linkAddressEdited(address); }); });
    connect(&model_, &ScreenModel::closeRequested, this, [this] { QDialog::done(Rejected); });
    // The window only ever shows its model: when the model goes, so does the window.
    connect(&model_, &QObject::destroyed, this, [this] { delete this; });
}

void BS000S01::reject() {
    // An open model is asked to close first, and the dialog stays until closeRequested arrives.
    // Once the model is closed there is nothing left to ask, so the dialog ends here.
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
