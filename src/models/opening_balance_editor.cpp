#include "models/opening_balance_editor.h"

#include "core/dialogs.h"
#include "data/signed_amount.h"
#include "data/staged_transactions.h"
#include "data/tallivar_error.h"
#include "models/target_account.h"

namespace {

constexpr QByteArrayView Cleared("X");
constexpr QByteArrayView Ignored("D");
constexpr QByteArrayView AddedToFirst("P");

constexpr int OptionCount = 5;

QString optionName(int option) { return QStringLiteral("OG_%1").arg(option); }

}  // namespace

OpeningBalanceEditor::OpeningBalanceEditor(ImportRun& session, ScreenServices& services, qint64 oTRrecno,
                                           int OBRecSeq, bool addingMore)
    : ScreenModel(QStringLiteral("BS419S04"), Modality::Modeless), session_(session), services_(services) {
    props_.oTRrecno = oTRrecno;
    props_.OBRecSeq = OBRecSeq;
    props_.addingMore = addingMore;
    props_.LINS = {LinsRow{QStringLiteral("None")}};
    declareControls();
}

OpeningBalanceEditor::~OpeningBalanceEditor() = default;

// The "ALL types" label stands beside the one option for every kind of row; the "Opening
// balance" labels beside the options written for opening-balance records.
void OpeningBalanceEditor::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblImporting", "Importing Transactions to"},
        {"BankDesc", ""},
        {"lblViewQif", "View QIF data record"},
        {"lblDetails", "  Details as found in QIF file"},
        {"lblQifTrans", "QIF transaction"},
        {"LINSx", ""},
        {"lblformhead2", "This is an opening balance record"},
        {"lblAmount", "Opening balance amount"},
        {"amount", "0.00"},
        {"lblOGhead", "How Import should deal with this transaction"},
        {"lblTransType", "Transaction Type"},
        {"OG", ""},
        {"OG_1", "Add as a transaction"},
        {"lblAllTypes", "ALL types"},
        {"OG_2", "As Opening Balance in Account profile "},
        {"lblOpBal2", "Opening balance"},
        {"OG_3", "Ignore (Recommended if Zero value)"},
        {"lblOpBal3", "Opening balance"},
        {"OG_4", "Add to first opening balance "},
        {"lblOpBal4", "Opening balance"},
        {"OG_5", "Problem. Choose an option above"},
        {"lblOpBal5", "Opening balance"},
        {"chkCleared", "Cleared"},
        {"cmdApply", "Apply"},
        {"ESCAPE", "Close"},
        {"chkBalloons", "Show Help Balloons"},
        {"UGlink", "User Guide (for this screen)"},
    };
    for (const auto& [name, text] : controls)
        state().declare(QString::fromLatin1(name), QString::fromLatin1(text));
    state().setEnabled("amount", false);
}

QString OpeningBalanceEditor::caption() const {
    return QStringLiteral("How Import should deal with this Opening Balance - BS419S04");
}

NewTran OpeningBalanceEditor::stagedRow() const {
    std::optional<NewTran> row = session_.workspace().staged.transaction(props_.oTRrecno);
    if (!row)
        throw TallivarError(ErrorNumber::TableCorrupted,
                            QStringLiteral("NewTrans has no row %1").arg(props_.oTRrecno), {},
                            QStringLiteral("BS419S04"));
    return *row;
}

void OpeningBalanceEditor::open() {
    const NewTran row = stagedRow();
    props_.beginrec = row.beginrec;
    props_.Ocleared = QString::fromUtf8(row.cleared);
    state().setText("BankDesc", targetAccountDescription(session_));
    for (int option = 1; option <= OptionCount; ++option) state().setEnabled(optionName(option), false);
    if (row.opngbalrec)
        openOnOpeningBalance(row);
    else
        openOnTransaction(row);
    listQifLines();
}

void OpeningBalanceEditor::showHeading(const QString& text, HeadingColour colour) {
    headingColour_ = colour;
    state().setText("lblformhead2", text);
}

void OpeningBalanceEditor::showSignedAmount(const NewTran& row) {
    state().setText("amount", signedAmount(row.xType, row.AMOUNT).toString());
}

void OpeningBalanceEditor::enableOptions(std::initializer_list<int> options) {
    for (int option : options) state().setEnabled(optionName(option), true);
}

void OpeningBalanceEditor::openOnOpeningBalance(const NewTran& row) {
    showSignedAmount(row);
    state().setVisible("chkCleared", false);
    if (props_.OBRecSeq > 1) {
        openOnFurtherOpeningBalance(row);
        return;
    }
    if (props_.OBRecSeq != 1) return;  // the listing numbers every opening balance: nothing fits a 0
    if (row.delflag == Ignored) {
        state().setValue("OG", Ignore);
        showHeading(QStringLiteral("IGNORED FIRST opening balance record"), HeadingColour::Red);
    } else {
        state().setValue("OG", AsOpeningBalance);
        showHeading(QStringLiteral("This IS the FIRST opening balance record"), HeadingColour::Plain);
    }
    enableOptions({AsTransaction, AsOpeningBalance, Ignore});
}

// A further opening balance of no amount adds nothing to the first, so it is not offered.
void OpeningBalanceEditor::openOnFurtherOpeningBalance(const NewTran& row) {
    showHeading(QStringLiteral("ANOTHER opening balance record"), HeadingColour::Red);
    enableOptions({AsTransaction, Ignore});
    if (row.delflag == AddedToFirst) {
        state().setValue("OG", AddToFirst);
        enableOptions({AddToFirst});
        return;
    }
    state().setValue("OG", row.delflag == Ignored ? Ignore : Problem);
    if (row.AMOUNT > Money()) enableOptions({AddToFirst});
}

void OpeningBalanceEditor::openOnTransaction(const NewTran& row) {
    if (row.wasanOBrec) {
        showHeading(QStringLiteral("WAS an opening balance record"), HeadingColour::Red);
        showSignedAmount(row);
    } else {
        state().setVisible(QStringList{"lblformhead2", "lblAmount", "amount"}, false);
    }
    state().setValue("OG", row.delflag == Ignored ? Ignore : AsTransaction);
    enableOptions({AsTransaction, Ignore});
    if (row.wasanOBrec) enableOptions({AsOpeningBalance});
    state().setValue("chkCleared", row.cleared == Cleared ? 1 : 0);
}

// The transaction's lines as the file holds them, up to the "^" that ends it.
void OpeningBalanceEditor::listQifLines() {
    const QifLines* lines = session_.qifdata();
    if (!lines || props_.beginrec < 1) return;
    std::vector<LinsRow> rows;
    for (int row = lines->nextLive(props_.beginrec); row <= lines->rowCount();
         row = lines->nextLive(row + 1)) {
        if (lines->firstByte(row) == '^') break;
        rows.push_back({lines->text(row), row});
    }
    if (!rows.empty()) props_.LINS = std::move(rows);
}

void OpeningBalanceEditor::optionChosen(int option) {
    if (option < 1 || option > OptionCount || !state().isEnabled(optionName(option))) return;
    state().setValue("OG", option);
    if (option != AsTransaction) {
        state().setVisible("chkCleared", false);
        return;
    }
    state().setVisible("chkCleared", true);
    state().setValue("chkCleared", props_.Ocleared == QLatin1String(Cleared) ? 1 : 0);
    session_.dialogs().message(
        {QStringLiteral("WARNING"),
         QStringLiteral("Check the setting of the CLEARED checkbox before saving your changes"),
         Icon::Question});
}

void OpeningBalanceEditor::clearedTicked(bool ticked) {
    if (state().isVisible("chkCleared")) state().setValue("chkCleared", ticked ? 1 : 0);
}

// A clear box takes away only the "X" it could have shown; any other mark of the file stays.
QByteArrayView OpeningBalanceEditor::clearedToWrite(QByteArrayView cleared) const {
    if (!state().isVisible("chkCleared")) return cleared;
    if (state().value("chkCleared") != 0) return Cleared;
    return cleared == Cleared ? QByteArrayView() : cleared;
}

void OpeningBalanceEditor::apply() {
    const int option = state().value("OG");
    if (props_.addingMore && option == AddToFirst) {
        session_.dialogs().message({QStringLiteral("Warning"),
                                    QStringLiteral("This option is not permitted when appending data\n"
                                                   "to an account which already has transactions\n\n"
                                                   "Instead, you should choose the option:\nIgnore"),
                                    Icon::Question});
        return;
    }
    const NewTran row = stagedRow();
    QByteArrayView delflag = row.delflag;
    bool opngbalrec = row.opngbalrec, wasanOBrec = row.wasanOBrec;
    switch (option) {
        case AsTransaction:
            delflag = {};
            opngbalrec = false;
            if (row.opngbalrec) wasanOBrec = true;
            break;
        case AsOpeningBalance:
            delflag = {};
            opngbalrec = true;
            wasanOBrec = false;
            break;
        case Ignore:
            delflag = Ignored;
            break;
        case AddToFirst:
            delflag = AddedToFirst;
            break;
        default:
            break;  // Problem marks an undecided record and changes nothing
    }
    session_.workspace().staged.setDisposition(props_.oTRrecno, clearedToWrite(row.cleared), delflag,
                                               opngbalrec, wasanOBrec);
    end();
}
