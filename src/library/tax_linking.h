#pragma once

#include <QDate>
#include <QString>

class Database;
class Dialogs;

// What one linking run did to the transaction elements of its date range.
struct TaxLinkCounts {
    int linked = 0;     // elements given the group of their category (the two below among them)
    int redundant = 0;  // had a group of another tax year, or one accgrps lacks: relinked
    int prelinked = 0;  // had a group of the tax year and were left alone
    int refreshed = 0;  // had a group and were relinked because overwriting was asked for
};

// Links every element of the transactions dated from `from` to `to` to the tax-accounting group
// that catsxags gives its category in the tax year; an element whose category has no group in
// that year is left as it is. An element that has a group already keeps it when the group is one
// of the tax year, unless `overwrite`. All relinks are one database transaction: a failure
// (thrown as TallivarError) leaves every element as it was. Shows the processing status report.
TaxLinkCounts PandLauto(Database& db, Dialogs& dialogs, int taxyear, const QDate& from, const QDate& to,
                        bool overwrite);

// The text of the processing status report.
QString pandlReport(const TaxLinkCounts& counts);
