#include "models/posting_conversation.h"

#include <optional>

#include "core/dialogs.h"
#include "import/import_session.h"
#include "import/intake/qif_lines.h"

namespace {

const QString Warning = QStringLiteral("Warning");

// A number as the messages write it: right-aligned in ten characters.
QString str10(qint64 n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

void warn(ImportSession& w, const QString& text) { w.dialogs().message({Warning, text, Icon::Question}); }

const QString FixByIgnoring = QStringLiteral(
    "To fix this problem, select the opening balance record(s)in\n"
    "the transactions to be imported\n"
    "Then click the Edit button\n"
    "Screen BS419S04 will appear\n"
    "Choose the option to IGNORE (omit) the transaction");

// Appending starts from the balance the account carries; nothing may be added to it.
bool appendRefused(ImportSession& w, const PostingInput& in, int statnumber) {
    if (!in.AddingMore) return false;
    if (!in.PLUSopBal.isZero()) {
        warn(w,
             QStringLiteral("Cannot process.\n\n"
                            "You have selected an Opening Balance record in the transactions to be imported\n"
                            "and used the Edit button to reach screen BS419S04\n"
                            "In screen BS419S04, you have chosen the Option:\n"
                            "Add to first opening balance\n"
                            "This is not permissable when appending transactions to a database\n\n") +
                 FixByIgnoring);
        return true;
    }
    if (in.ClosBal1 != in.OpeningBal) {
        warn(w,
             QStringLiteral(
                 "Cannot process.\n"
                 "The Opening Balance is incorrect\n\n"
                 "The program sets the Opening balance equal to the Closing balance of statement number ") +
                 str10(statnumber) +
                 QStringLiteral(
                     "\nThe Opening Balance record(s) in transactions to be imported should be omitted\n\n") +
                 FixByIgnoring);
        return true;
    }
    return false;
}

// The notice of the confirmation, or nothing when the statement option cannot be used.
std::optional<QString> statementNotice(ImportSession& w, const PostingInput& in) {
    if (in.option == 0) {
        warn(w, QStringLiteral("Use the pop-up to select an option to deal with Statement Numbers"));
        return std::nullopt;
    }
    if (in.option == 1) return QStringLiteral("Transactions will NOT be split into monthly statements");
    if (in.totCleared == 0) {
        w.dialogs().message({QStringLiteral("Information"),
                             QStringLiteral("Cannot Split Transactions into monthly statements\n"
                                            "There are no cleared Transactions in this account\n\n"
                                            "Click the Clear All button\n"
                                            "More info: Click the Help button beside the Clear All button"),
                             Icon::Question});
        return std::nullopt;
    }
    return QStringLiteral("Transactions will be split into monthly statements");
}

bool confirmed(ImportSession& w, const QString& notice) {
    return w.dialogs().ask({QStringLiteral("Verification Required"),
                            QStringLiteral("Import Transactions as shown\n\n") + notice +
                                QStringLiteral("\n\nDo you wish to continue?"),
                            Icon::Question});
}

}  // namespace

PostingResult confirmAndPost(ImportSession& s, const PostingInput& in, const PostingHooks& hooks) {
    if (appendRefused(s, in, in.statno1)) return {};
    const std::optional<QString> notice = statementNotice(s, in);
    if (!notice || !confirmed(s, *notice)) return {};
    // The staged rows came from the file as it was read; one that changed since is not posted.
    // A dry run writes nothing, so its check reads no file again: size, time and lost pages.
    if (const QifLines* lines = s.qifdata())
        if (const std::optional<QString> why = lines->changeSinceRead(!s.run().dryRun)) {
            warn(s, *why);
            return {};
        }
    const PostingResult result = postTransactions(s, in, hooks);
    if (result.posted && result.transactionsPosted > 0)
        s.dialogs().message({QStringLiteral("Information Only"),
                             QString::number(result.transactionsPosted) +
                                 QStringLiteral(" Transactions have been imported sucessfully"),
                             Icon::Question});
    return result;
}
