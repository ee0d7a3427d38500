#pragma once

#include <QDate>
#include <QString>
#include <vector>

class MessageStore;

// A row of wfMonths: a month of this year, its name in the language in force, its last day.
struct MonthRow {
    int monthno = 0;
    QString monthname;  // empty when the message store lacks the month's text
    QDate medate;
};

// The twelve months of today's year, January first. Each name is the message "BS421S0134"
// (January) to "BS421S0145" (December), the other-language text while PA_altlang is on.
std::vector<MonthRow> makeMONTHS(MessageStore& messages, bool PA_altlang, const QDate& today);
