#include "screens/bs100s04.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "models/guide_options.h"
#include "screens/kit/link_label.h"
#include "screens/kit/state_mirror.h"

namespace {

// Makes the widget's font bold and multiplies its size, so 10 points at scale 1.3 become 13. It
// works on the point size and therefore expects a font that is not sized in pixels.
void setBold(QWidget* w, qreal scale = 1.0) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scale);
    w->setFont(f);
}

}  // namespace

BS100S04::BS100S04(GuideOptions& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    setModal(false);
    buildControls();
    mirrorModel();
    connectEvents();
}

// Controls are made top to bottom, left to right: that is their tab order.
void BS100S04::buildControls() {
    auto* grid = new QGridLayout(this);
    // Column 0 takes all spare width, so the path field grows while the three buttons beside it
    // keep their size. The other rows span all four columns.
    grid->setColumnStretch(0, 1);
    auto* title = make<QLabel>("lblTitle");
    setBold(title, 1.3);
    grid->addWidget(title, 0, 0, 1, 4);

    auto* always = make<QLabel>("lblAlways");
    setBold(always);
    grid->addWidget(always, 1, 0, 1, 4);
    grid->addWidget(makeOptionGroup(QStringLiteral("OG1"),
                                    {QStringLiteral("Open the on-line User Guide"),
                                     QStringLiteral("Open the User Guide on my computer")},
                                    this),
                    2, 0, 1, 4);
    auto* setting = new QHBoxLayout;
    setting->addWidget(make<QPushButton>("cmdChange"));
    setting->addWidget(make<QPushButton>("cmdHELP"));
    setting->addStretch();
    grid->addLayout(setting, 3, 0, 1, 4);

    auto* location = make<QLabel>("lblLocation");
    setBold(location);
    grid->addWidget(location, 4, 0, 1, 4);
    auto* path = make<QLineEdit>("UGpath");
    // The path is only displayed here; no edit of it is connected, and changes go through the
    // buttons beside it.
    path->setReadOnly(true);
    // Room for 48 letters in the field's own font: at 7 pixels for an x, the minimum is 336
    // pixels.
    path->setMinimumWidth(path->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    grid->addWidget(path, 5, 0);
    grid->addWidget(make<QPushButton>("GetUGdir"), 5, 1);
    grid->addWidget(make<QPushButton>("cmdChangeLUG"), 5, 2);
    grid->addWidget(make<QPushButton>("cmdHelp2"), 5, 3);

    grid->addWidget(make<LinkLabel>("lblUGRem"), 6, 0, 1, 4);
    grid->addWidget(make<LinkLabel>("lblUGloc"), 7, 0, 1, 4);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(make<QToolButton>("FLAG"));
    bottom->addWidget(make<QPushButton>("hypUG"));
    bottom->addStretch();
    bottom->addWidget(make<QPushButton>("cmdCancel"));
    grid->addLayout(bottom, 8, 0, 1, 4);
    // With auto-default off and no default button set, Enter in the dialog presses none of them by
    // itself.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    setEscapeButton("cmdCancel");
}

void BS100S04::connectEvents() {
    onClick("cmdChange", model_, &GuideOptions::change);
    onClick("GetUGdir", model_, &GuideOptions::getFolder);
    onClick("cmdChangeLUG", model_, &GuideOptions::changeLocation);
    onClick("cmdHELP", model_, &GuideOptions::help);
    onClick("cmdHelp2", model_, &GuideOptions::help2);
    onClick("cmdCancel", model_, &GuideOptions::close);
    connect(findChild<LinkLabel*>(QStringLiteral("lblUGRem")), &LinkLabel::clicked, this,
            [this] { handle([&] { model_.onlineGuideClicked(); }); });
    connect(findChild<LinkLabel*>(QStringLiteral("lblUGloc")), &LinkLabel::clicked, this,
            [this] { handle([&] { model_.localGuideClicked(); }); });
    connect(optionButtons(findChild<QWidget*>(QStringLiteral("OG1"))), &QButtonGroup::idToggled, this,
            [this](int option, bool checked) {
                // Moving the choice toggles two buttons, the old one off and the new one on.
                // Passing on only the checked one gives the model one call for each change.
                if (checked) handle([&] { model_.optionChosen(option); });
            });
    // Ends the dialog through the base class, since reject() may turn back to the model.
    connect(&model_, &ScreenModel::closeRequested, this, [this] { QDialog::done(Rejected); });
    // The window only ever shows its model: when the model goes, so does the window.
    connect(&model_, &QObject::destroyed, this, [this] { delete this; });
}

void BS100S04::reject() {
    // The first request to close goes to the model, which answers with closeRequested; a model
    // closed already is not asked again and the dialog ends at once.
    if (model_.isClosed())
        QDialog::done(Rejected);
    else
        handle([&] { model_.close(); });
}
