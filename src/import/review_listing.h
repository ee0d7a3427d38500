#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <vector>

#include "data/money.h"
#include "import/review_screen.h"
#include "import/staging.h"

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

// The column heading of the listing (lblcolHeader).
QString listingColumnHeading();

// The review listing XNS and what it derives from the staged transactions.
struct ReviewListing {
    std::vector<XnsRow> rows;
    Money opening{};       // opening-balance records to import (blank delflag)
    Money plus{};          // opening-balance records added to the first opening balance ("P")
    Money closing{};       // the projected closing balance, before any carried balance
    int openingRecords = 0;
    int totCleared = 0;
    int ignored = 0;       // transactions marked "D" that are not opening-balance records
};

// Builds the listing from NewTrans: sorted by date, ties by cheque number as text; the
// opening-balance records first, then the cleared, un-cleared and ignored sections.
ReviewListing buildReviewListing(const std::vector<NewTran>& staged, const ListingDateStyle& dates);
