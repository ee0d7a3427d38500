#include "import/intake/header_census.h"

#include <array>

#include "import/intake/qif_lines.h"

namespace {

enum class Effect { None, Count, OptionAutoSwitch, ClearAutoSwitch };

struct Keyword {
    const char* prefix;
    const char* listText;
    Effect effect;
    // Must be set for Effect::Count, since count() dereferences it without a test; the other
    // effects leave it null.
    int HeaderCensus::*count = nullptr;  // the count an Effect::Count raises
};

// In the order they are tried: the first keyword a header begins with decides.
const std::array<Keyword, 16> Keywords = {{
    {"!OPTION:AUTOSWITCH", "OPTION:AUTOSWITCH Header", Effect::OptionAutoSwitch},
    {"!CLEAR:AUTOSWITCH", "CLEAR:AUTOSWITCH Header", Effect::ClearAutoSwitch},
    {"!TYPE:BANK", "BANK Header", Effect::Count, &HeaderCensus::BankHeaders},
    {"!TYPE:CASH", "CASH Header", Effect::Count, &HeaderCensus::CashHeaders},
    {"!TYPE:CCARD", "CCARD Header", Effect::Count, &HeaderCensus::CCARDHeaders},
    {"!TYPE:OTH A", "OTH A Header", Effect::Count, &HeaderCensus::OTHAHeaders},
    {"!TYPE:OTH L", "OTH L Header", Effect::Count, &HeaderCensus::OTHLHeaders},
    {"!ACCOUNT", "ACCOUNT Header", Effect::None},
    {"!TYPE:CLASS", "CLASS Header", Effect::None},
    {"!TYPE:TAG", "TAG Header", Effect::None},
    {"!TYPE:CAT", "CAT Header", Effect::None},
    {"!TYPE:INVST", "INVST Header", Effect::Count, &HeaderCensus::INVSTHeaders},
    {"!TYPE:MEMORIZED", "MEMORIZED Header", Effect::Count, &HeaderCensus::MEMHeaders},
    {"!TYPE:INVOICE", "INVOICE Header", Effect::Count, &HeaderCensus::INVHeaders},
    {"!TYPE:TAX", "TAX Header", Effect::Count, &HeaderCensus::TAXHeaders},
    {"!TYPE:BILL", "BILL Header", Effect::Count, &HeaderCensus::BILLHeaders},
}};

void count(HeaderCensus& census, const QString& header, int row) {
    for (const Keyword& k : Keywords) {
        if (!header.startsWith(QLatin1String(k.prefix))) continue;
        switch (k.effect) {
            case Effect::Count:
                ++(census.*(k.count));
                break;
            case Effect::OptionAutoSwitch:
                census.hasoptAutoSw = true;
                break;
            case Effect::ClearAutoSwitch:
                census.CLRAutoSwitchRec = row;
                break;
            case Effect::None:
                break;
        }
        census.list += QLatin1Char('\n') + QLatin1String(k.listText);
        return;
    }
    census.unrecognised << header;
}

}  // namespace

int HeaderCensus::transactionSections() const {
    return BankHeaders + CashHeaders + CCARDHeaders + OTHAHeaders + OTHLHeaders + INVSTHeaders + INVHeaders +
           TAXHeaders + BILLHeaders;
}

HeaderCensus takeHeaderCensus(const QifLines& lines) {
    HeaderCensus census;
    // Headers are a few rows among millions: each row is tested where it stands, without a
    // call to find the next live one.
    const int n = lines.rowCount();
    for (int row = 1; row <= n; ++row) {
        if (lines.firstByte(row) != '!' || lines.isDeleted(row)) continue;
        // The prefixes are upper case and startsWith() is case-sensitive: "!Type:Bank" matches
        // only once upper-cased.
        count(census, lines.text(row).trimmed().toUpper(), row);
    }
    return census;
}
