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

#include "import/models/start_screen.h"
#include "screens/kit/state_mirror.h"

const QStringList& sourceOptionTexts() {
    static const QStringList texts = {QStringLiteral("Exported from Quicken"), QStringLiteral("Exported from MS Money")};
    return texts;
}

namespace {

QLabel* label(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

BS419S00::BS419S00(StartScreen& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      model_(model) {
    setObjectName(QStringLiteral("BS419S00"));
    setWindowTitle(model_.caption());
    buildControls();
    mirror_ = new StateMirror(model_.state(), this);
    connectEvents();
    centreOnScreen();
}

void BS419S00::buildControls() {
    auto* grid = new QGridLayout(this);
    auto* question = label("lblformhead1", this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    grid->addWidget(question, 0, 0, 1, 2);
    grid->addWidget(label("Label1", this), 1, 0, 1, 2);
    grid->addWidget(label("Label3", this), 2, 0, 1, 2);
    grid->addWidget(label("lblformhead2", this), 3, 0, 1, 2);
    QGroupBox* options = makeOptionGroup(QStringLiteral("OG1"), sourceOptionTexts(), this);
    grid->addWidget(options, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* flag = label("FLAG", this);
    buttons->addWidget(flag);
    buttons->addStretch();
    QPushButton* go = button("cmdGo", this);
    go->setDefault(true);
    buttons->addWidget(go);
    QPushButton* cancel = button("cmdcancel", this);
    cancel->setAutoDefault(true);
    buttons->addWidget(cancel);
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
    connect(findChild<QPushButton*>(QStringLiteral("cmdGo")), &QPushButton::clicked, this, &BS419S00::onContinue);
    connect(findChild<QPushButton*>(QStringLiteral("cmdcancel")), &QPushButton::clicked, this, &BS419S00::onCancel);
}

void BS419S00::centreOnScreen() {
    adjustSize();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void BS419S00::onContinue() {
    handle([&] { model_.go(); });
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
    if (model_.outcome() == StartScreen::Outcome::Open) handle([&] { model_.cancel(); });
    event->accept();
}

// Enter on a control that does not take it continues, as a dialog's default button would.
void BS419S00::keyPressEvent(QKeyEvent* event) {
    auto* go = findChild<QPushButton*>(QStringLiteral("cmdGo"));
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && go->isEnabled()) {
        go->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
