#include "library/accounting_periods.h"

#include <array>

#include "library/century_dates.h"

namespace {

const std::array<const char*, 12> ShortNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString periodName(const AccPerd& p) {
    return p.perddesc + QStringLiteral(" - ") +
           QString::number(p.acc_ccyy % 100).rightJustified(2, QLatin1Char('0'));
}

// The century of a two-digit year in the fixed window around the current year: from 49 years
// before it to 50 years after it.
int yearAroundToday(int twoDigitYear, const QDate& today) {
    const int current = today.year();
    const int d = current % 100 + 100 - twoDigitYear;
    int century = current / 100 * 100;
    if (d > 150)
        century += 100;
    else if (d < 50)
        century -= 100;
    return century + twoDigitYear;
}

// The pointer returned points into the vector, so adding periods afterwards can invalidate it.
template <class Pred>
const AccPerd* findPeriod(const std::vector<AccPerd>& periods, Pred pred) {
    for (const AccPerd& p : periods)
        if (pred(p)) return &p;
    return nullptr;
}

}  // namespace

const AccPerd* AccPerds::byYearMonth(int acc_ccyy, int accmonth) const {
    return findPeriod(periods,
                      [&](const AccPerd& p) { return p.acc_ccyy == acc_ccyy && p.accmonth == accmonth; });
}

const AccPerd* AccPerds::byStartdate(const QDate& date) const {
    return findPeriod(periods,
                      [&](const AccPerd& p) { return p.startdate.isValid() && p.startdate == date; });
}

const AccPerd* AccPerds::byEnddate(const QDate& date) const {
    return findPeriod(periods, [&](const AccPerd& p) { return p.enddate.isValid() && p.enddate == date; });
}

AccPerds mkaccperds(Database& db, int firstaccyr) {
    AccPerds perds;
    bool started = false;
    for (const MonthEndYear& year : everyMonthEndYear(db)) {
        if (year.acc_ccyy == firstaccyr && !started) {
            // The first year yields no periods itself; its December end only fixes where the
            // following January starts. If that year is not found, the list stays empty.
            perds.lastDecember = year.ends[11];
            started = true;
        } else if (started && year.acc_ccyy > firstaccyr) {
            fillaccperds(perds, year);
        }
    }
    return perds;
}

void fillaccperds(AccPerds& perds, const MonthEndYear& year) {
    QDate previousEnd = perds.lastDecember;
    for (int m = 1; m <= 12; ++m) {
        const QDate end = year.ends[static_cast<size_t>(m - 1)];
        perds.periods.push_back({year.acc_ccyy, m,
                                 QString::fromLatin1(ShortNames[static_cast<size_t>(m - 1)]),
                                 previousEnd.isValid() ? previousEnd.addDays(1) : QDate(), end});
        previousEnd = end;
    }
    perds.lastDecember = year.ends[11];
}

QString chkifmedt(const AccPerds& perds, const QDate& date, PeriodField field) {
    const AccPerd* p = field == PeriodField::From ? perds.byStartdate(date) : perds.byEnddate(date);
    return p ? periodName(*p) : QString();
}

std::optional<PeriodChoice> valperd(const AccPerds& perds, int monthYear, PeriodField field,
                                    const QDate& today) {
    const SixDigitParts parts = splitSixDigits(monthYear);
    if (!parts.leadBlank || parts.month < 0 || parts.month > 12 || parts.year < 0) return std::nullopt;
    const AccPerd* p = perds.byYearMonth(yearAroundToday(parts.year, today), parts.month);
    if (!p) return std::nullopt;
    return PeriodChoice{periodName(*p), field == PeriodField::From ? p->startdate : p->enddate};
}
