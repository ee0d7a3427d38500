#include "screens/bs419s01.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <optional>

#include "models/import_wizard.h"
#include "models/imports_screen.h"
#include "models/steps.h"
#include "screens/bs419s00.h"
#include "screens/kit/control_style.h"
#include "screens/kit/link_label.h"
#include "screens/kit/state_mirror.h"

namespace {}  // namespace

BS419S01::BS419S01(ImportWizard& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FormWindow(*this, model, &model.session(), &model.screenServices()),
      model_(model) {
    buildControls();
    refillAccountList();
    mirrorModel();
    connectEvents();
    addImportsMenu();
    setAcceptDrops(true);
    // The step a person takes first, not the notes box.
    findChild<QWidget*>(QStringLiteral("cmdGetFile"))->setFocus(Qt::OtherFocusReason);
}

// Controls are made top to bottom, left to right: that is their tab order.
void BS419S01::buildControls() {
    // Grid row numbers are fixed and shared out among the helpers: 0 to 3 for the file, 4 to 6 for
    // the steps, 7 to 11 for accounts and dates, 12 to 14 for the notes and 15 for the bottom row.
    // A row added in one helper means renumbering those after it.
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(4, 1);
    buildFileRows(*grid);
    buildStepRows(*grid);
    buildAccountRows(*grid);
    buildNotesRows(*grid);
    buildBottomRow(*grid);
    // Must come last: it looks widgets up by name and passes over any that are not made yet.
    keepPlacesOfHiddenSteps();
}

void BS419S01::buildFileRows(QGridLayout& grid) {
    auto* from = make<QLabel>("lblformheadFR");
    setBold(from);
    grid.addWidget(from, 0, 0, 1, 5);
    grid.addWidget(make<QLabel>("lblformhead1"), 1, 0);
    grid.addWidget(make<QPushButton>("cmdGetFile"), 1, 1);
    auto* fname = make<QLineEdit>("fname");
    fname->setReadOnly(true);
    grid.addWidget(fname, 1, 2, 1, 3);
    auto* to = make<QLabel>("lblformhead6");
    setBold(to);
    grid.addWidget(to, 2, 0);
    grid.addWidget(make<QLabel>("lblDataSource"), 2, 1, 1, 4);
    grid.addWidget(makeOptionGroup(QStringLiteral("OG1"), sourceOptionTexts(), this), 3, 1, 1, 4);
}

// One row per step: label, scan button, show button, and the Import button with the notice
// that stands in its place.
void BS419S01::buildStepRows(QGridLayout& grid) {
    // A nullptr means that the step has no such button, and its cell in column 2 stays empty.
    const char* rows[][5] = {
        {"lblformhead2", "cmdCAT", "cmdShowCats", "cmdImportCA", "lblformhead7"},
        {"lblformhead3", "cmdCLS", "cmdShowCLS", "cmdImportCLS", "lblformhead9"},
        {"lblformhead4", "cmdAccount", nullptr, "cmdImportBK", "lblformheadA"},
    };
    // Three steps fill rows 4, 5 and 6, and buildAccountRows() starts at 7, so a fourth entry
    // would run into it.
    int row = 4;
    for (const auto& step : rows) {
        grid.addWidget(make<QLabel>(step[0]), row, 0);
        grid.addWidget(make<QPushButton>(step[1]), row, 1);
        if (step[2]) grid.addWidget(make<QPushButton>(step[2]), row, 2);
        grid.addWidget(make<QPushButton>(step[3]), row, 3);
        // Starts in the same cell as the Import button and spans one column more. The two would
        // overlap if both were visible, so only one of them may be shown at a time.
        grid.addWidget(make<QLabel>(step[4]), row, 3, 1, 2);
        ++row;
    }
}

void BS419S01::buildAccountRows(QGridLayout& grid) {
    grid.addWidget(make<QLabel>("lblBKSx"), 7, 1, 1, 4);
    auto* pick = new QHBoxLayout;
    auto* bks = make<QComboBox>("BKSx");
    bks->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bks->setMinimumContentsLength(40);
    pick->addWidget(bks, 1);
    pick->addWidget(make<QPushButton>("cmdLastBank"));
    pick->addWidget(make<QPushButton>("cmdGoNext"));
    grid.addLayout(pick, 8, 1, 1, 4);
    grid.addWidget(make<QLabel>("lblformhead8"), 9, 1, 1, 4);

    auto* dates = new QHBoxLayout;
    dates->addWidget(make<QCheckBox>("chkddmmyy"));
    dates->addWidget(make<QCheckBox>("chkmmddyy"));
    dates->addWidget(make<QCheckBox>("chkyymmdd"));
    auto* datemsg = make<QLineEdit>("datemsg");
    datemsg->setReadOnly(true);
    // Wide enough for the longest finding, so it reads whole.
    datemsg->setMinimumWidth(datemsg->fontMetrics().horizontalAdvance(
                                 QStringLiteral("Conflict in date formats in the Transaction data")) +
                             16);
    dates->addWidget(datemsg, 1);
    grid.addLayout(dates, 10, 1, 1, 4);

    grid.addWidget(make<QLabel>("lblformhead5"), 11, 0);
    grid.addWidget(make<QPushButton>("cmdTrans"), 11, 1);
    grid.addWidget(make<QPushButton>("cmdBypass"), 11, 2);
}

void BS419S01::buildNotesRows(QGridLayout& grid) {
    auto* heading = make<QLabel>("Label5");
    setBold(heading);
    grid.addWidget(heading, 12, 0, 1, 5);
    auto* notes = make<QPlainTextEdit>("ProgressNotes");
    notes->setTabChangesFocus(true);  // Tab leaves the box, so the keyboard can go on down the form
    // Two lines at least: on a small screen the box gives its height up before the buttons go.
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 2 + 2 * notes->frameWidth() + 8);
    grid.addWidget(notes, 13, 0, 1, 5);
    grid.setRowStretch(13, 1);

    auto* tools = new QHBoxLayout;
    tools->addWidget(make<QPushButton>("cmdViewQIF"));
    // The viewer's look-up has no caption of its own: its tooltip and accessible name say what it is.
    auto* lookup = make<QLineEdit>("lookuptxt");
    lookup->setPlaceholderText(QStringLiteral("Text to look up"));
    lookup->setToolTip(QStringLiteral("Browse QIF opens the file at the line holding this text"));
    lookup->setAccessibleName(QStringLiteral("Text to look up in the QIF file"));
    tools->addWidget(lookup, 1);
    auto* occurrence = make<QSpinBox>("LookupNo");
    occurrence->setToolTip(QStringLiteral("Which line holding the text Browse QIF opens at"));
    occurrence->setAccessibleName(QStringLiteral("Occurrence of the text to look up"));
    occurrence->setRange(1, 999999);
    tools->addWidget(occurrence);
    tools->addStretch();
    tools->addWidget(make<QPushButton>("cmdShowErrs"));
    tools->addWidget(make<QPushButton>("cmdMsgLog"));
    grid.addLayout(tools, 14, 0, 1, 5);
}

void BS419S01::buildBottomRow(QGridLayout& grid) {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(make<QPushButton>("cmdZAP"));
    bottom->addWidget(make<QCheckBox>("chkBalloons"));
    bottom->addWidget(make<LinkLabel>("UGlink"));
    bottom->addWidget(make<QLabel>("FLAG"));
    bottom->addStretch();
    bottom->addWidget(make<QPushButton>("QUIT"));
    // A plain QWidget gives Esc no meaning of its own as a QDialog does, so the key is tied to
    // QUIT here.
    setEscapeButton("QUIT");
    grid.addLayout(bottom, 15, 0, 1, 5);
}

// ZAP's right-click menu opens the Imports screen; the button and its click stay as they are.
void BS419S01::addImportsMenu() {
    auto* zap = findChild<QPushButton*>(QStringLiteral("cmdZAP"));
    auto* menu = new QMenu(zap);
    menu->setObjectName(QStringLiteral("mnuZAP"));
    QAction* imports = menu->addAction(QStringLiteral("&Imports..."));
    imports->setObjectName(QStringLiteral("actImports"));
    connect(imports, &QAction::triggered, this, [this] { handle([&] { showImports(model_); }); });
    zap->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(zap, &QWidget::customContextMenuRequested, menu,
            [zap, menu](const QPoint& at) { menu->popup(zap->mapToGlobal(at)); });
}

// The steps come and go as the import goes on; their places stay so the form does not jump.
void BS419S01::keepPlacesOfHiddenSteps() {
    QStringList names = ImportWizard::stepGroup() + ImportWizard::noticeGroup();
    names << QStringLiteral("cmdBypass");
    for (const QString& name : names) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        // sizePolicy() returns a copy, so the changed policy has to be set again. Starting from
        // the widget's own policy leaves its stretching behaviour as it was.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

// The mirror blocks the widgets' signals while it copies the model's state, so everything
// below is the person's doing.
void BS419S01::connectEvents() {
    onClick("cmdGetFile", model_, &ImportWizard::getFile);
    onClick("cmdViewQIF", model_, &ImportWizard::viewQif);
    onClick("cmdShowErrs", model_, &ImportWizard::showErrors);
    onClick("cmdMsgLog", model_, &ImportWizard::showMessageLog);
    onClick("cmdLastBank", model_, &ImportWizard::lastBank);
    onClick("cmdGoNext", model_, &ImportWizard::goNext);
    onClick("QUIT", model_, &ImportWizard::quit);
    onClick("cmdCAT", model_, runCategoriesStep);
    onClick("cmdImportCA", model_, importCategories);
    onClick("cmdShowCats", model_, showCategories);
    onClick("cmdCLS", model_, runClassesStep);
    onClick("cmdImportCLS", model_, importClasses);
    onClick("cmdShowCLS", model_, showClasses);
    onClick("cmdAccount", model_, runAccountsStep);
    onClick("cmdImportBK", model_, importAccounts);
    onClick("cmdTrans", model_, runTransactionsStep);
    onClick("cmdBypass", model_, bypassWarnings);
    onClick("cmdZAP", model_, zapAllData);
    // activated is the person's choice only, never a refill of the list.
    connect(findChild<QComboBox*>(QStringLiteral("BKSx")), &QComboBox::activated, this,
            [this](int index) { handle([&] { accountPicked(model_, index + 1); }); });
    for (const char* box : {"chkddmmyy", "chkmmddyy", "chkyymmdd"}) {
        const QString name = QLatin1String(box);
        connect(findChild<QCheckBox*>(name), &QCheckBox::toggled, this,
                [this, name](bool on) { handle([&] { model_.setDateBox(name, on); }); });
    }
    connect(optionButtons(findChild<QWidget*>(QStringLiteral("OG1"))), &QButtonGroup::idToggled, this,
            [this](int option, bool checked) {
                if (checked) handle([&] { model_.sourceChanged(option); });
            });
    connect(findChild<QLineEdit*>(QStringLiteral("lookuptxt")), &QLineEdit::textEdited, this,
            [this](const QString& text) { handle([&] { model_.setLookupText(text); }); });
    connect(findChild<QSpinBox*>(QStringLiteral("LookupNo")), &QSpinBox::valueChanged, this,
            [this](int n) { handle([&] { model_.setLookupNo(n); }); });
    connect(&model_, &ImportWizard::accountListChanged, this, &BS419S01::refillAccountList);
    connect(&model_, &ScreenModel::closeRequested, this, &QWidget::close);
}

void BS419S01::refillAccountList() {
    auto* bks = findChild<QComboBox*>(QStringLiteral("BKSx"));
    {
        const QSignalBlocker block(bks);
        bks->clear();
        for (const BksRow& row : model_.accountRows()) bks->addItem(row.text);
    }
    if (hasMirror()) mirror().apply(QStringLiteral("BKSx"));
}

// The close box closes as "Close" does, and the screen stays when the person keeps the import.
void BS419S01::closeEvent(QCloseEvent* event) {
    if (!model_.isClosed()) handle([&] { model_.quit(); });
    if (model_.isClosed() || (model_.session().hasEnded()))
        event->accept();
    else
        event->ignore();
}

namespace {

// The one local QIF file a drag carries, if that is what it carries.
std::optional<QString> droppedQifFile(const QMimeData* data) {
    // Exactly one URL is wanted: two QIF files dragged together are refused, not cut down to the
    // first.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QLatin1String(".qif"), Qt::CaseInsensitive))
        return std::nullopt;
    return url.toLocalFile();
}

}  // namespace

void BS419S01::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted first, so other content is turned away
    // here.
    if (droppedQifFile(event->mimeData())) event->acceptProposedAction();
}

// A QIF file dropped on the screen is taken as "Get a QIF file" takes the file it chooses.
void BS419S01::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = droppedQifFile(event->mimeData());
    // Worked out afresh, because dragEnterEvent() keeps nothing for the drop.
    if (!file) return;
    event->acceptProposedAction();
    handle([&] { model_.openFile(*file); });
}
