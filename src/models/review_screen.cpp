#include "models/review_screen.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "data/account_contents.h"
#include "data/bookkeeping.h"
#include "data/review_queries.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "import/transactions/review_listing.h"
#include "library/get_mesage.h"
#include "library/undo_all.h"
#include "models/help_message.h"
#include "models/log_windows.h"
#include "models/opening_balance_editor.h"
#include "models/posting_conversation.h"
#include "models/split_view.h"
#include "services/user_guide.h"
#include "services/window_shade.h"

namespace {

constexpr int MaxStatementNumber = 99999;  // statno1 holds five digits

const QStringList AppendOnlyControls = {"lblFormHead4", "lblClosBal1", "ClosBal1"};

}  // namespace

ReviewScreen::ReviewScreen(ImportRun& session, ScreenServices& services, Navigator& navigator,
                           bool addingMore)
    : ScreenModel(QStringLiteral("BS419S02"), Modality::Modal),
      session_(session),
      services_(services),
      navigator_(navigator) {
    props_.AddingMore = addingMore;
    props_.OPTS = {QStringLiteral("Do not split into statements"),
                   QStringLiteral("Ending last day of each calendar month")};
    declareControls();
    // The split view belongs to this screen and goes with it, however it ends.
    connect(this, &ScreenModel::closeRequested, this, &ReviewScreen::closeSplitView);
    connect(this, &ScreenModel::closeRequested, this, &ReviewScreen::closeEditor);
    connect(this, &ScreenModel::closeRequested, this, &ReviewScreen::closeHelpMessage);
}

ReviewScreen::~ReviewScreen() = default;

void ReviewScreen::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblImporting", "Importing Transactions to"},
        {"BankDesc", ""},
        {"lblHeading", "Transactions found in your QIF file - Ready for Import"},
        {"lblcolHeader", ""},
        {"XNSx", ""},
        {"OpeningBal", "0.00"},
        {"lblFormHead2", "PLUS"},
        {"PLUSopBal", "0.00"},
        {"Closingbal", "0.00"},
        {"OpenBalrecs", "0"},
        {"lblFormHead4", "       Appending,starting with:    "},
        {"lblClosBal1", "This Closing Balance (after all transactions)"},
        {"ClosBal1", "0.00"},
        {"lblBeginSno", "1st Statement No"},
        {"statno1", "0"},
        {"OPTSx", ""},
        {"lblFormHead3", ""},
        {"cmdProcess", "Import all transactions"},
        {"cmdViewQIF", "Edit "},
        {"cmdViewCats", "View Details"},
        {"cmdShowErrs", "Show errors"},
        {"cmdClearAll", "Clear All"},
        {"cmdClrAllHelp", "Help"},
        {"cmdUndoSTAT", "UnReconcile ALL"},
        {"cmdUndoHelp", "Help"},
        {"cmdapendHelp", "Help"},
        {"lblDataSource", "Data Source"},
        {"ESCAPE", "Close"},
        {"chkBalloons", "Show Help Balloons"},
        {"UGlink", "User Guide (for this screen)"},
    };
    for (const auto& [name, text] : controls)
        state().declare(QString::fromLatin1(name), QString::fromLatin1(text));
    state().setVisible(AppendOnlyControls, props_.AddingMore);
}

QString ReviewScreen::caption() const {
    return QStringLiteral("Import Transactions from a QIF file- BS419S02");
}

const std::vector<XnsRow>& ReviewScreen::listing() const { return XNS_; }

QString ReviewScreen::rowText(int index) const {
    const std::vector<XnsRow>& rows = listing();
    if (index < 0 || index >= static_cast<int>(rows.size())) return QString();
    return listingRowText(rows[index], session_.workspace().staged, dates_);
}

void ReviewScreen::open() {
    showChosenOption();
    state().setVisible(QStringList{"cmdapendHelp", "cmdUndoSTAT", "cmdUndoHelp"}, false);
    if (session_.workspace().staged.empty()) {
        const XnsRow none;
        XNS_ = {none};
        widestRow_ = listingRowLength(none, session_.workspace().staged);
        state().setEnabled("cmdProcess", false);
        state().setText("BankDesc", QString());
        emit listingChanged();
    } else {
        lookUpAccount();
        buildListing();
        if (props_.AddingMore && props_.oBankRecNo != 0) reportDuplicates();
    }
    if (!props_.AddingMore && state().isEnabled("cmdProcess")) remindOfAccount();
    state().setVisible("cmdShowErrs", false);
    showDataSource();
}

// OPTSx starts on the person's last choice; a remembered value that is no option means none.
void ReviewScreen::showChosenOption() {
    const int remembered = session_.host().pu419S02A;
    const int value = remembered >= 1 && remembered <= props_.OPTS.size() ? remembered : 0;
    state().setValue("OPTSx", value);
    state().setText("OPTSx", value == 0 ? QString() : props_.OPTS.at(value - 1));
}

// The staged rows are the run's target account's, the one the transactions step staged for.
void ReviewScreen::lookUpAccount() {
    const int bankno = session_.run().bankno;
    const std::optional<Bank> account = session_.bookkeeping().bankByNo(bankno);
    if (account)
        openOnAccount(*account);
    else
        accountMissing();
}

void ReviewScreen::openOnAccount(const Bank& account) {
    state().setText("BankDesc", account.bank_desc);
    state().setValue("statno1", account.laststatno);
    state().setText("statno1", QString::number(account.laststatno));
    props_.oBankRecNo = account.recno;
    props_.ostatno = account.laststatno;
    if (props_.AddingMore) openAppending(account.bankno);
}

// Appending continues in the account's last statement, from the balance it carries.
void ReviewScreen::openAppending(int bankno) {
    state().setText("lblBeginSno", QStringLiteral("Statement No."));
    const Seek<BankStat> lowest = session_.bookkeeping().seekStatement(bankno);
    if (lowest.exact && lowest.row->complete)
        state().setVisible(QStringList{"cmdUndoSTAT", "cmdUndoHelp"}, true);
    showAppendStatement(bankno);
}

// The statement an append continues in, with the balance it carries.
void ReviewScreen::showAppendStatement(int bankno) {
    const Seek<BankStat> last = session_.bookkeeping().seekStatement(bankno, props_.ostatno);
    if (!last.exact) {
        session_.dialogs().message(warning(QStringLiteral("ERROR: Not found in BANKSTAT")));
        state().setEnabled("cmdProcess", false);
        return;
    }
    state().setText("lblBeginSno", QStringLiteral("Statement No"));
    props_.ClosBal1 = carriedClosingBalance(*last.row);
    showAmount("ClosBal1", props_.ClosBal1);
    state().setVisible("cmdapendHelp", true);
    state().setEnabled("statno1", false);
}

// The statement's opening balance moved by its transactions and by those held in no statement yet.
Money ReviewScreen::carriedClosingBalance(const BankStat& statement) {
    Database& db = session_.database();
    return statement.openingbal + statementMovement(db, statement.bankno, statement.statno) +
           statementMovement(db, statement.bankno, RunValues::zstatno);
}

void ReviewScreen::accountMissing() {
    state().setEnabled("cmdProcess", false);
    const QString text = QStringLiteral("ERROR: Not found in BANKS");
    state().setText("BankDesc", text);
    state().setValue("statno1", 0);
    state().setText("statno1", QStringLiteral("0"));
    props_.oBankRecNo = 0;
    props_.ostatno = 0;
    session_.dialogs().message(warning(text));
}

void ReviewScreen::remindOfAccount() {
    session_.dialogs().message(
        {QStringLiteral("Reminder"),
         QStringLiteral("Doublecheck in the next screen...\n\nHave you selected the correct account?"),
         Icon::Question});
}

void ReviewScreen::showDataSource() {
    const Host& host = session_.host();
    state().setText("lblDataSource",
                    QStringLiteral("Data Source") + (host.isCoreDataFolder()
                                                         ? QStringLiteral(": Default - Installation folder")
                                                         : QStringLiteral(": ") + host.fipath));
}

void ReviewScreen::showAmount(const QString& control, Money amount) {
    state().setText(control, amount.toString());
}

void ReviewScreen::buildListing() {
    // The old rows go first, so that the old listing and the new one never live at once.
    XNS_ = std::vector<XnsRow>();
    ReviewListing built = buildReviewListing(session_.workspace().staged);
    XNS_ = std::move(built.rows);
    dates_ = listingDateStyle(session_.host().datefmt);
    widestRow_ = built.widest;
    props_.totCleared = built.totCleared;

    state().setVisible("lblFormHead3", built.ignored > 0);
    state().setText("lblFormHead3",
                    built.ignored > 0
                        ? QStringLiteral(" %1 transactions will NOT be imported ").arg(built.ignored)
                        : QString());
    state().setText("lblcolHeader", listingColumnHeading());

    const Money carried = props_.AddingMore ? props_.ClosBal1 : Money();
    props_.OpeningBal = built.opening + carried;
    props_.Closingbal = built.closing + carried;
    showAmount("OpeningBal", props_.OpeningBal);
    showAmount("Closingbal", props_.Closingbal);

    // One opening balance is what posting needs; with none the button keeps its state.
    props_.OpenBalrecs = built.openingRecords;
    state().setText("OpenBalrecs", QString::number(built.openingRecords));
    if (built.openingRecords == 1) state().setEnabled("cmdProcess", true);
    if (built.openingRecords > 1) state().setEnabled("cmdProcess", false);

    props_.PLUSopBal = built.plus;
    state().setVisible(QStringList{"lblFormHead2", "PLUSopBal"}, !built.plus.isZero());
    showAmount("PLUSopBal", props_.PLUSopBal);

    state().setVisible(QStringList{"cmdClearAll", "cmdClrAllHelp"}, props_.totCleared == 0);
    emit listingChanged();
}

void ReviewScreen::optionChosen(int value) {
    if (value < 0 || value > props_.OPTS.size()) return;
    session_.host().pu419S02A = value;
    showChosenOption();
}

void ReviewScreen::firstStatementChanged(int statno) {
    if (!state().isEnabled("statno1") || statno < 0 || statno > MaxStatementNumber) return;
    state().setValue("statno1", statno);
    state().setText("statno1", QString::number(statno));
}

void ReviewScreen::clearAll() {
    const bool yes =
        session_.dialogs().ask({QStringLiteral("Verification Required"),
                                QStringLiteral("Change the status of ALL transactions in this account to "
                                               "CLEARED\n\nDo you wish to continue?"),
                                Icon::Question});
    if (!yes) return;
    session_.workspace().staged.clearAllButOpeningBalances();
    buildListing();
}

// Afterwards the append controls show the account as it now is; the listing and its balances
// stay as they were.
void ReviewScreen::unreconcileAll() {
    const Host& host = session_.host();
    Message question{
        QStringLiteral("Confirmation Required"),
        QStringLiteral("Un-Reconcile ALL Statements in this account?\n\nDo you wish to continue?"),
        Icon::Question};
    if (host.PA_altlang) {
        question.title = GetMesage(host, QStringLiteral("SYSTMCNFRM"));
        question.text = GetMesage(host, QStringLiteral("BS419S0201"));
    }
    if (!session_.dialogs().ask(question)) return;
    ImportRecord& record = session_.importRecord();
    record.keepAccount(session_.database(), session_.run().bankno);
    record.keepTransactionStatements(session_.database(), session_.run().bankno);
    if (UndoALL(session_.database(), session_.dialogs(), props_.oBankRecNo)) record.noteUnreconciled();

    state().setEnabled("cmdUndoSTAT", false);
    const int bankno = session_.run().bankno;
    if (const std::optional<Bank> account = bankByRecno(session_.database(), props_.oBankRecNo)) {
        props_.ostatno = account->laststatno;
        state().setValue("statno1", account->laststatno);
        state().setText("statno1", QString::number(account->laststatno));
    }
    const Seek<BankStat> lowest = session_.bookkeeping().seekStatement(bankno);
    if (lowest.exact && lowest.row->complete) state().setEnabled("cmdUndoSTAT", true);
    showAppendStatement(bankno);
}

// The help message and the User Guide page of un-reconciling.
ShortMenu ReviewScreen::shortMenu(const QString& control) {
    if (control != QLatin1String("cmdUndoSTAT")) return {};
    return {{QStringLiteral("Text Help"), QLatin1Char('T'), true,
             [this] { openHelpMessage(QStringLiteral("BS421S0109")); }},
            {},
            {QStringLiteral("User Guide"), QLatin1Char('U'), true, [this] {
                 const Host& host = session_.host();
                 showUGpage(host, session_.dialogs(), QStringLiteral("UG421S0109"), host.puUserGuid);
             }}};
}

void ReviewScreen::appendHelp() { openHelpMessage(QStringLiteral("BS419S0202")); }

void ReviewScreen::unreconcileHelp() { openHelpMessage(QStringLiteral("BS419S0203")); }

void ReviewScreen::clearAllHelp() { openHelpMessage(QStringLiteral("BS419S0204")); }

// The help message stays beside the screen, which waits for the focus to come back.
void ReviewScreen::openHelpMessage(const QString& callcode) {
    closeHelpMessage();
    if (session_.host().windowshade.value_or(false) && state().has(QStringLiteral("lbImage")))
        state().setVisible(QStringLiteral("lbImage"), true);
    helpMessage_ = std::make_unique<HelpMessage>(session_, services_, callcode);
    helpMessage_->open();
    offdoing = helpMessage_->name();
    navigator_.open(*helpMessage_);
}

void ReviewScreen::closeHelpMessage() {
    if (helpMessage_ && !helpMessage_->isClosed()) helpMessage_->close();
}

// Nothing is ignored by itself: the message and the log rows let the person find each one.
void ReviewScreen::reportDuplicates() {
    duplicates_ =
        findPostedDuplicates(session_.database(), session_.workspace().staged, session_.run().bankno);
    if (duplicates_.empty()) return;
    logPostedDuplicates(session_.workspace(), duplicates_);
    session_.dialogs().message(
        {QStringLiteral("Information"),
         QStringLiteral("%1 transactions of this file are already in the account (same date, "
                        "amount, number and payee). They are listed in Show errors.")
             .arg(duplicates_.size()),
         Icon::Information});
}

PostingInput ReviewScreen::postingInput() const {
    PostingInput in;
    in.AddingMore = props_.AddingMore;
    in.statno1 = state().value("statno1");
    in.option = state().value("OPTSx");
    in.totCleared = props_.totCleared;
    in.OpeningBal = props_.OpeningBal;
    in.PLUSopBal = props_.PLUSopBal;
    in.ClosBal1 = props_.ClosBal1;
    in.oBankRecNo = props_.oBankRecNo;
    in.ostatno = props_.ostatno;
    return in;
}

void ReviewScreen::process() {
    props_.statnumber = state().value("statno1");
    PostingHooks hooks;
    hooks.progress = [this](qint64 done, qint64 total) {
        session_.dialogs().progress(QStringLiteral("Importing transactions"), done, total);
    };
    const PostingResult result = confirmAndPost(session_, postingInput(), hooks);
    if (result.showErrors) state().setVisible("cmdShowErrs", true);
    if (!result.posted) return;
    posted_ = result;
    end();
}

bool ReviewScreen::isTransactionRow(int row) {
    const std::vector<XnsRow>& rows = listing();
    if (row < 1 || row > static_cast<int>(rows.size())) {
        session_.dialogs().message(warning(QStringLiteral("Select a valid record and try again")));
        return false;
    }
    if (rows[row - 1].recno == RunValues::initno) {
        session_.dialogs().message(warning(QStringLiteral("Select a transaction line and try again")));
        return false;
    }
    return true;
}

void ReviewScreen::edit(int row) {
    if (!isTransactionRow(row)) return;
    const XnsRow& chosen = listing()[row - 1];
    closeEditor();
    editor_ = std::make_unique<OpeningBalanceEditor>(session_, services_, chosen.recno, chosen.obSeq,
                                                     props_.AddingMore);
    editor_->open();
    lbImageClick(*this, session_.host(), true);
    offdoing = QStringLiteral("VIEWQIF");
    navigator_.open(*editor_);
}

void ReviewScreen::closeEditor() {
    if (editor_ && !editor_->isClosed()) editor_->close();
}

void ReviewScreen::viewDetails(int row) {
    if (!isTransactionRow(row)) return;
    const qint64 recno = listing()[row - 1].recno;
    const std::optional<NewTran> chosen = session_.workspace().staged.transaction(recno);
    if (!chosen)
        throw TallivarError(ErrorNumber::TableCorrupted, QStringLiteral("NewTrans has no row %1").arg(recno),
                            {}, QStringLiteral("BS419S02"));
    const int transno = chosen->transno;
    closeSplitView();
    splitView_ = std::make_unique<SplitView>(session_, services_, transno);
    splitView_->open();
    lbImageClick(*this, session_.host(), true);
    offdoing = QStringLiteral("VIEWCATS");
    navigator_.open(*splitView_);
}

void ReviewScreen::closeSplitView() {
    if (splitView_ && !splitView_->isClosed()) splitView_->close();
}

void ReviewScreen::showErrors() { showErrorLog(session_); }

// Back from the disposition editor the listing shows what it changed.
void ReviewScreen::activated() {
    const bool fromEditor = offdoing == QLatin1String("VIEWQIF");
    offdoing.clear();
    if (fromEditor) buildListing();
}

void ReviewScreen::close() { end(); }
