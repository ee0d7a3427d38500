#include "models/split_view.h"

#include "models/target_account.h"

namespace {

// The widths of a list row.
constexpr int TypeWidth = 6;
constexpr int AmountWidth = 12;
constexpr int CatcdWidth = 32;
constexpr int PaidtoWidth = 30;
constexpr int SpentonWidth = 20;
constexpr int ExpnotesWidth = 20;

QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}
QString fit(QByteArrayView utf8, int width) { return fit(QString::fromUtf8(utf8), width); }

// Element amounts keep the direction of their transaction, so the type is the transaction's.
// The notes are a memo: their first characters, not padded.
QString elementRow(const NewElt& e, QByteArrayView xType) {
    return (xType == QByteArrayView("C") ? QStringLiteral("Credit") : QStringLiteral("Debit ")) +
           QLatin1Char(' ') + e.AMOUNT.toString().rightJustified(AmountWidth, QLatin1Char(' ')) +
           QLatin1Char(' ') + fit(e.catcd, CatcdWidth) + QLatin1Char(' ') + fit(e.paidto, PaidtoWidth) +
           QLatin1Char(' ') + fit(e.spenton, SpentonWidth) + QLatin1Char(' ') +
           QString::fromUtf8(e.expnotes).left(ExpnotesWidth);
}

}  // namespace

// One character wider before "Category" than the rows are: the heading has always been so.
QString splitColumnHeading() {
    return fit(QStringLiteral("Type"), TypeWidth) + QLatin1Char(' ') + QString(7, QLatin1Char(' ')) +
           QStringLiteral("Amount") + QLatin1Char(' ') + fit(QStringLiteral("Category"), 31) +
           QLatin1Char(' ') + fit(QStringLiteral("Paid to"), PaidtoWidth) + QLatin1Char(' ') +
           fit(QStringLiteral("Spent on"), SpentonWidth) + QLatin1Char(' ') + QStringLiteral("Notes");
}

SplitView::SplitView(ImportRun& session, ScreenServices& services, int transno)
    : ScreenModel(QStringLiteral("BS419S03"), Modality::Modeless), session_(session), services_(services) {
    props_.transno = transno;
    props_.ELTS = {EltsRow{QStringLiteral("None")}};
    declareControls();
}

SplitView::~SplitView() = default;

void SplitView::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblImporting", "Importing Transactions to"},
        {"BankDesc", ""},
        {"lblHeading", "This screen will show split items in a transaction if they exist"},
        {"lblcolHeader", ""},
        {"ELTSx", ""},
        {"lblTotal", "Total of all split items"},
        {"totamount", "0.00"},
        {"ESCAPE", "Close"},
        {"chkBalloons", "Show Help Balloons"},
        {"UGlink", "User Guide (for this screen)"},
    };
    for (const auto& [name, text] : controls)
        state().declare(QString::fromLatin1(name), QString::fromLatin1(text));
}

QString SplitView::caption() const { return QStringLiteral("View  Transaction elements- BS419S03"); }

void SplitView::open() {
    state().setText("BankDesc", targetAccountDescription(session_));
    state().setText("lblcolHeader", splitColumnHeading());
    listElements();
}

void SplitView::listElements() {
    const StagedTransactions& staged = session_.workspace().staged;
    props_.total = Money();
    if (staged.empty()) return;
    const std::optional<NewTran> transaction = staged.transactionNumbered(props_.transno);
    const QByteArrayView xType = transaction ? transaction->xType : QByteArrayView();
    std::vector<EltsRow> rows;
    for (const NewElt& e : staged.elementsOf(props_.transno)) {
        rows.push_back({elementRow(e, xType), e.recno});
        props_.total += e.AMOUNT;
    }
    if (!rows.empty()) props_.ELTS = std::move(rows);
    state().setText("totamount", props_.total.toString());
}
