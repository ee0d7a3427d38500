#include "screens/bs419s00.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "models/start_screen.h"
#include "screens/kit/state_mirror.h"

const QStringList& sourceOptionTexts() {
    static const QStringList texts = {QStringLiteral("Exported from Quicken"),
                                      QStringLiteral("Exported from MS Money")};
    return texts;
}

// The null pointer stands where the dialogs pass their session; the services come in as a separate
// argument instead.
BS419S00::BS419S00(StartScreen& model, ScreenServices* services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FormWindow(*this, model, nullptr, services),
      model_(model) {
    buildControls();
    mirrorModel();
    connectEvents();
    // Comes last because the size to centre depends on the controls and the texts they hold.
    centreOnScreen();
}

void BS419S00::buildControls() {
    auto* grid = new QGridLayout(this);
    auto* question = make<QLabel>("lblformhead1");
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    grid->addWidget(question, 0, 0, 1, 2);
    grid->addWidget(make<QLabel>("Label1"), 1, 0, 1, 2);
    grid->addWidget(make<QLabel>("Label3"), 2, 0, 1, 2);
    grid->addWidget(make<QLabel>("lblformhead2"), 3, 0, 1, 2);
    QGroupBox* options = makeOptionGroup(QStringLiteral("OG1"), sourceOptionTexts(), this);
    grid->addWidget(options, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* flag = make<QLabel>("FLAG");
    buttons->addWidget(flag);
    buttons->addStretch();
    auto* go = make<QPushButton>("cmdGo");
    go->setDefault(true);
    buttons->addWidget(go);
    auto* cancel = make<QPushButton>("cmdcancel");
    cancel->setAutoDefault(true);
    buttons->addWidget(cancel);
    setEscapeButton("cmdcancel");  // Esc cancels, as on any dialog
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

void BS419S00::connectEvents() {
    // idToggled, not idClicked: arrow keys move the choice too. The mirror blocks the group's
    // signals, so only the person's changes arrive here.
    connect(optionButtons(findChild<QWidget*>(QStringLiteral("OG1"))), &QButtonGroup::idToggled, this,
            [this](int option, bool checked) {
                if (checked) handle([&] { model_.chooseSource(option); });
            });
    connect(findChild<QPushButton*>(QStringLiteral("cmdGo")), &QPushButton::clicked, this,
            &BS419S00::onContinue);
    connect(findChild<QPushButton*>(QStringLiteral("cmdcancel")), &QPushButton::clicked, this,
            &BS419S00::onCancel);
}

void BS419S00::centreOnScreen() {
    adjustSize();
    // The window's own centre is subtracted to get its top left corner. On a free area of 1920 by
    // 1040 at the origin, a 400 by 300 window goes to 959 - 199 = 760 and 519 - 149 = 370.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void BS419S00::onContinue() {
    handle([&] { model_.go(); });
    // Any other outcome leaves the window open for another try.
    if (model_.outcome() != StartScreen::Outcome::OpenMainScreen) return;
    emit continued();
    close();
}

void BS419S00::onCancel() {
    handle([&] { model_.cancel(); });
    close();
}

// The close box cancels, as "Cancel" does.
void BS419S00::closeEvent(QCloseEvent* event) {
    // close() after Continue also arrives here; its outcome is no longer Open, so a choice to
    // continue is not cancelled.
    if (model_.outcome() == StartScreen::Outcome::Open) handle([&] { model_.cancel(); });
    event->accept();
}

// Enter on a control that does not take it continues, as a dialog's default button would.
void BS419S00::keyPressEvent(QKeyEvent* event) {
    auto* go = findChild<QPushButton*>(QStringLiteral("cmdGo"));
    // While Continue is disabled, Enter gets the ordinary widget handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && go->isEnabled()) {
        go->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
