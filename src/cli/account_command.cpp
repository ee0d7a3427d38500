#include "cli/account_command.h"

#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "core/terminal_text.h"
#include "core/host.h"
#include "data/database.h"
#include "data/tallivar_error.h"

namespace {

void printErr(const QString& text) {
    std::fprintf(stderr, "bs419 account add: %s\n", terminalUtf8(text).constData());
}

QString balanceText(const Bank& b) {
    // Empty when there is neither a date nor an amount; a zero balance with a date is still
    // printed.
    if (!b.statbaldt.isValid() && b.statbal.isZero()) return {};
    return QStringLiteral(", balance %1 on %2").arg(b.statbal.toString(), b.statbaldt.toString(Qt::ISODate));
}

}  // namespace

int runAccountAddCommand(const Host& host, const NamedAccount& account) {
    try {
        const std::unique_ptr<Database> db = Database::open(host.dataFolder(), host.dataFolderKind());
        const AddedAccount added = addNamedAccount(*db, account);
        if (!added.bank) {
            printErr(added.refusal);
            return ExitCode::Refused;
        }
        const Bank& b = *added.bank;
        std::printf("%s\n",
                    terminalUtf8(QStringLiteral("Account %1 added: %2 (%3)%4, statement 1 open%5")
                                     .arg(b.bankno)
                                     .arg(b.bank_desc, b.acctype, balanceText(b),
                                          b.mainbank ? QStringLiteral(", the main account") : QString()))
                        .constData());
        return ExitCode::Done;
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return e.number() == ErrorNumber::FileInUse ? ExitCode::Refused : ExitCode::Unexpected;
    }
}
