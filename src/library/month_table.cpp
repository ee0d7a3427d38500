/*
 * Builds the month list by pairing message store texts with dates from monthEnd, using the year of
 * the day passed in.
 */
#include "library/month_table.h"

#include <optional>

#include "data/message_store.h"
#include "library/month_end.h"

namespace {

constexpr int FirstMonthCode = 33;  // January's call code ends in 34

// Month 1 gives 33 + 1 = 34 and month 12 gives 45, so the suffix stays at two digits.
QString monthCallcode(int month) { return QStringLiteral("BS421S01%1").arg(FirstMonthCode + month); }

}  // namespace

std::vector<MonthRow> makeMONTHS(MessageStore& messages, bool PA_altlang, const QDate& today) {
    std::vector<MonthRow> rows;
    for (int m = 1; m <= 12; ++m) {
        const std::optional<StoredMessage> found = messages.find(monthCallcode(m));
        const QString name = found ? (PA_altlang ? found->omesage : found->mesage).trimmed() : QString();
        // The row is added even without a name, so month m sits at index m - 1.
        rows.push_back({m, name, monthEnd(today.year(), m).date});
    }
    return rows;
}
