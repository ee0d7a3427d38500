#pragma once

#include <QDate>
#include <array>
#include <vector>

#include "data/database.h"

// A row of monthend: an accounting year and the last day of each of its twelve months.
struct MonthEndYear {
    int acc_ccyy = 0;
    std::array<QDate, 12> ends{};  // jan ... dec; an empty field is an invalid date
};

// Every live monthend row in year order.
std::vector<MonthEndYear> everyMonthEndYear(Database& db);
// Adds a row, for the programs that keep the accounting calendar.
void addMonthEndYear(Database& db, const MonthEndYear& year);
