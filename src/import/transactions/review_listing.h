#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <limits>
#include <vector>

#include "data/money.h"
#include "import/staging/staging.h"

// How the listing writes a date: the host's date order with four-digit years.
struct ListingDateStyle {
    enum class Order { MonthDayYear, DayMonthYear, YearMonthDay };
    Order order = Order::DayMonthYear;
    QChar separator = QLatin1Char('/');
};

// The style of a host date-format name (datefmt: "BRITISH", "AMERICAN", "ANSI", "GERMAN", ...),
// without regard to case. A name the toolkit does not know leaves its default, "AMERICAN".
ListingDateStyle listingDateStyle(const QString& datefmt);

// A date in ten characters; an empty date is ten blanks.
QString listingDate(const QDate& date, const ListingDateStyle& style);

// The column heading of the listing.
QString listingColumnHeading();

// What a row of the review listing shows. The banners, the blank line and "None" have texts of
// their own; every later kind is a staged transaction in the format of its section, written from
// its NewTrans row only when it is shown, so a long listing holds no text.
enum class XnsKind : quint8 {
    None,
    Blank,
    OpeningBegin,
    OpeningEnd,
    NoOpening,
    RedundantBegin,
    RedundantEnd,
    ClearedBegin,
    ClearedEnd,
    UnclearedBegin,
    UnclearedEnd,
    IgnoredBegin,
    IgnoredEnd,
    Plain,           // the base format
    AddedToOpening,  // up to the payee, then " ADDED TO FIRST OPENING BALANCE"
    NotImported,     // then " ***Will NOT be imported***"
    Cleared,         // then " CLEARED"
    NotCleared,      // then " NOT cleared"
    UnsureMany,      // cleared "U": then " UnKnown(?=Cleared)"
    UnsureOther,     // any other cleared value: then " UnKnown(=Cleared?)"
};

// One row of the review listing XNS (the row source of XNSx), in eight bytes: a listing holds
// one for each staged transaction. The date is its staged row's, read when the row is shown.
struct XnsRow {
    static constexpr int MostOpeningRecords = (1 << 23) - 1;  // what obSeq holds

    int recno = 9999999;  // the NewTrans row shown (from 1), or initno for a banner, blank or "None"
    int obSeq : 24 = 0;   // an opening-balance record's sequence number; 0 for every other row
    XnsKind kind : 8 = XnsKind::None;

    bool isMarker() const { return kind < XnsKind::Plain; }
};
static_assert(sizeof(XnsRow) == 8);

// The display text of a listing row; a transaction row is written from its staged row.
QString listingRowText(const XnsRow& row, const StagedTransactions& staged, const ListingDateStyle& dates);

// The length of that text, worked out without writing it.
int listingRowLength(const XnsRow& row, const StagedTransactions& staged);

// The review listing XNS and what it derives from the staged transactions.
struct ReviewListing {
    std::vector<XnsRow> rows;
    Money opening{};  // opening-balance records to import (blank delflag)
    Money plus{};     // opening-balance records added to the first opening balance ("P")
    Money closing{};  // the projected closing balance, before any carried balance
    int openingRecords = 0;
    int totCleared = 0;
    int ignored = 0;  // transactions marked "D" that are not opening-balance records
    int widest = 0;   // the length of the longest row text
};

// Builds the listing from NewTrans: sorted by date, ties by cheque number as text; the
// opening-balance records first, then the cleared, un-cleared and ignored sections.
ReviewListing buildReviewListing(const StagedTransactions& staged);
