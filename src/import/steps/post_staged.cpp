#include "import/steps/post_staged.h"

#include <optional>

#include "import/import_run.h"
#include "import/intake/qif_lines.h"
#include "import/steps/message_capture.h"

namespace {

// A number as the messages write it: right-aligned in ten characters.
QString str10(qint64 n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

const QString FixByIgnoring = QStringLiteral(
    "To fix this problem, select the opening balance record(s)in\n"
    "the transactions to be imported\n"
    "Then click the Edit button\n"
    "Screen BS419S04 will appear\n"
    "Choose the option to IGNORE (omit) the transaction");

// Appending starts from the balance the account carries; nothing may be added to it.
bool appendRefused(const PostingInput& in, int statnumber, StepOutcome& outcome) {
    if (!in.AddingMore) return false;
    if (!in.PLUSopBal.isZero()) {
        outcome.refuse(warning(
            QStringLiteral("Cannot process.\n\n"
                           "You have selected an Opening Balance record in the transactions to be imported\n"
                           "and used the Edit button to reach screen BS419S04\n"
                           "In screen BS419S04, you have chosen the Option:\n"
                           "Add to first opening balance\n"
                           "This is not permissable when appending transactions to a database\n\n") +
            FixByIgnoring));
        return true;
    }
    if (in.ClosBal1 != in.OpeningBal) {
        outcome.refuse(warning(
            QStringLiteral(
                "Cannot process.\n"
                "The Opening Balance is incorrect\n\n"
                "The program sets the Opening balance equal to the Closing balance of statement number ") +
            str10(statnumber) +
            QStringLiteral(
                "\nThe Opening Balance record(s) in transactions to be imported should be omitted\n\n") +
            FixByIgnoring));
        return true;
    }
    return false;
}

// The notice of the confirmation, or nothing when the statement option cannot be used.
std::optional<QString> statementNotice(const PostingInput& in, StepOutcome& outcome) {
    if (in.option == 0) {
        outcome.refuse(
            warning(QStringLiteral("Use the pop-up to select an option to deal with Statement Numbers")));
        return std::nullopt;
    }
    if (in.option == 1) return QStringLiteral("Transactions will NOT be split into monthly statements");
    if (in.totCleared == 0) {
        outcome.refuse(
            information(QStringLiteral("Cannot Split Transactions into monthly statements\n"
                                       "There are no cleared Transactions in this account\n\n"
                                       "Click the Clear All button\n"
                                       "More info: Click the Help button beside the Clear All button"),
                        Icon::Question));
        return std::nullopt;
    }
    return QStringLiteral("Transactions will be split into monthly statements");
}

Message confirmation(const QString& notice) {
    return {QStringLiteral("Verification Required"),
            QStringLiteral("Import Transactions as shown\n\n") + notice +
                QStringLiteral("\n\nDo you wish to continue?"),
            Icon::Question};
}

}  // namespace

PostedStaged postStaged(ImportRun& run, const PostingInput& in, const PostingConfirmation& confirm,
                        const PostingHooks& hooks) {
    PostedStaged outcome;
    if (appendRefused(in, in.statno1, outcome)) return outcome;
    const std::optional<QString> notice = statementNotice(in, outcome);
    if (!notice) return outcome;
    if (!confirm(confirmation(*notice))) {
        outcome.result = StepResult::Refused;
        return outcome;
    }
    // The staged rows came from the file as it was read; one that changed since is not posted.
    // A dry run writes nothing, so its check reads no file again: size, time and lost pages.
    if (const QifLines* lines = run.qifdata())
        if (const std::optional<QString> why = lines->changeSinceRead(!run.run().dryRun)) {
            outcome.refuse(warning(*why));
            return outcome;
        }
    {
        MessageCapture capture(run, outcome.messages);
        outcome.posting = postTransactions(run, in, hooks);
    }
    if (!outcome.posting.posted) outcome.result = StepResult::Failed;
    if (outcome.posting.posted && outcome.posting.transactionsPosted > 0)
        outcome.messages.push_back({QStringLiteral("Information Only"),
                                    QString::number(outcome.posting.transactionsPosted) +
                                        QStringLiteral(" Transactions have been imported sucessfully"),
                                    Icon::Question});
    return outcome;
}
