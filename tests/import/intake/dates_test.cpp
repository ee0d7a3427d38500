#include <gtest/gtest.h>

#include <QStringList>

#include "import/intake/dates.h"
#include "import/intake/qif_lines.h"
#include "import/staging/logs.h"

namespace {

// Rows count from 1, so the first text of the list is row 1. Joining adds no closing newline,
// which keeps the row count equal to the length of the list.
QifLines linesOf(const QStringList& rows) { return QifLines::fromBytes(rows.join(u'\n').toUtf8()); }

// Texts in the case tables are compared as std::string, so that a failure prints readably.

// --- repair ---------------------------------------------------------------------------------

struct RepairCase {
    const char* before;
    const char* after;
};

// The rules go by how many slashes, dashes and apostrophes the line holds, not by whether it is a
// date. "DJoe's - Car" has no slash, one dash and one apostrophe, just like "D1-31'05", and is
// rewritten too; "DFood - groceries" has a lone dash and stays. One character too many, as in
// "D1-1'97-" with its second dash, and no rule fits.
const RepairCase RepairCases[] = {
    // one slash and one apostrophe: the apostrophe becomes a slash, dashes or not
    {"D1/31'05", "D1/31/05"},
    {"D1/3-1'05", "D1/3-1/05"},
    {"D 1/31'05", "D 1/31/05"},
    // no slash, one dash, one apostrophe: both become slashes
    {"D1-31'05", "D1/31/05"},
    // no slash, two dashes, no apostrophe
    {"D1-1-97", "D1/1/97"},
    {"D2005-01-31", "D2005/01/31"},
    {"D 1-1-97", "D 1/1/97"},
    // a trimmed line: the flag may follow leading blanks, which stay
    {"  D1-1-97", "  D1/1/97"},
    // no rule fits
    {"D1/31/05", "D1/31/05"},
    {"D1/1-97", "D1/1-97"},
    {"D1/1'0'5", "D1/1'0'5"},
    {"D1-1'9'7", "D1-1'9'7"},
    {"D1-1-9-7", "D1-1-9-7"},
    {"D1-1'97-", "D1-1'97-"},
    {"D1-1-9'7", "D1-1-9'7"},
    {"D'05", "D'05"},
    {"D1/1/05'", "D1/1/05'"},
    {"D", "D"},
    // only an upper-case D flag counts
    {"d1-1-97", "d1-1-97"},
    {"N1-1-97", "N1-1-97"},
    {"M1/31'05", "M1/31'05"},
    // descriptions in category and account lists are D lines too
    {"!Type:Cat", "!Type:Cat"},
    {"NCar:Repairs", "NCar:Repairs"},
    {"DJoe's - Car", "DJoe/s / Car"},
    {"DFood - groceries", "DFood - groceries"},
    {"DHome-office-costs", "DHome/office/costs"},
    {"DCafé's-bill", "DCafé/s/bill"},
    {"^", "^"},
};

TEST(DatesRepair, RewritesByTheFirstRuleThatFitsAndNothingElse) {
    QStringList before;
    for (const auto& c : RepairCases) before << QString::fromUtf8(c.before);
    before.insert(3, QString());  // a deleted blank row keeps the row numbers of the file
    QifLines lines = linesOf(before);

    fixmsy2kdates(lines);

    int row = 1;
    for (const auto& c : RepairCases) {
        // Index 3 of the list is row 4. The blank row has no entry in the table, so it is stepped
        // over here; otherwise each later case would be compared with the row before its own.
        if (row == 4) {
            EXPECT_TRUE(lines.isDeleted(row));
            ++row;
        }
        EXPECT_EQ(lines.text(row).toStdString(), c.after) << "row " << row << ": " << c.before;
        ++row;
    }
    // row has ended one past the last row, so this catches rows lost or added by the repair.
    EXPECT_EQ(row - 1, lines.rowCount());
}

TEST(DatesRepair, SecondRunChangesNothing) {
    QStringList before;
    for (const auto& c : RepairCases) before << QString::fromUtf8(c.before);
    QifLines lines = linesOf(before);
    fixmsy2kdates(lines);
    QStringList once;
    for (int row = 1; row <= lines.rowCount(); ++row) once << lines.text(row);

    // Each rule needs at most one slash and leaves two behind, so no rule fits a line that was
    // already rewritten: "D1/3-1'05" becomes "D1/3-1/05", whose remaining dash is then left alone.
    fixmsy2kdates(lines);

    for (int row = 1; row <= lines.rowCount(); ++row)
        EXPECT_EQ(lines.text(row).toStdString(), once[row - 1].toStdString()) << "row " << row;
}

TEST(DatesRepair, RepairedApostropheDateConvertsInUsMode) {
    QifLines lines = QifLines::fromBytes("!Type:Bank\nD1/5'98\nT-10.00\n^\n");
    fixmsy2kdates(lines);
    ASSERT_EQ(lines.text(2), "D1/5/98");

    // mid(1) cuts off the D flag, since convertDate expects the bare value. "1/5/98" in US mode is
    // month 1, day 5, and 98 lies above 50, so the year is 1998; the text gets its leading zeros
    // but keeps the short year.
    const ConvertedDate d = convertDate(lines.text(2).mid(1), DateMode::US);

    EXPECT_TRUE(d.ok());
    EXPECT_EQ(d.date, QDate(1998, 1, 5));
    EXPECT_EQ(d.text, "01/05/98");
}

// --- detection ------------------------------------------------------------------------------

struct DetectionCase {
    const char* name;
    QStringList rows;
    // The layouts still possible once all rows are read. Without a dated line all three stay true;
    // dated lines can only rule layouts out.
    bool uk, us, sa;
    const char* datemsg;
    DateBox ticked;
    // True just in the undecided cases, where more than one layout is left and the choice is open.
    // A decision and a conflict both lock the boxes, and a conflict ticks none.
    bool enabled;
    bool conflict;
};

const char* const Undecided = "Unable to determine date format";
const char* const AllSa = "All transaction dates are in ccyy/mm/dd format";
const char* const AllUs = "All transaction dates are in mm/dd/yy format";
const char* const AllUk = "All transaction dates are in dd/mm/yy format";
const char* const Conflict = "Conflict in date formats in the Transaction data";

const DetectionCase DetectionCases[] = {
    {"no dated line",
     {"!Type:Bank", "T-10.00", "^"},
     true,
     true,
     true,
     Undecided,
     DateBox::none,
     true,
     false},
    {"day and month up to 12",
     {"!Type:Bank", "D01/02/2005", "^", "D12/11/05", "^"},
     true,
     true,
     false,
     Undecided,
     DateBox::none,
     true,
     false},
    {"year first only",
     {"!Type:Bank", "D2005/01/31", "^", "D2005/12/01", "^"},
     false,
     false,
     true,
     AllSa,
     DateBox::chkyymmdd,
     false,
     false},
    {"month first",
     {"!Type:Bank", "D01/31/2005", "^", "D02/03/05", "^"},
     false,
     true,
     false,
     AllUs,
     DateBox::chkmmddyy,
     false,
     false},
    {"blank after the flag",
     {"!Type:Bank", "D 1/31/05", "^"},
     false,
     true,
     false,
     AllUs,
     DateBox::chkmmddyy,
     false,
     false},
    {"day first",
     {"!Type:Bank", "D31/01/2005", "^", "D3/4/05", "^"},
     true,
     false,
     false,
     AllUk,
     DateBox::chkddmmyy,
     false,
     false},
    {"day first and month first",
     {"!Type:Bank", "D31/01/2005", "^", "D01/31/2005", "^"},
     false,
     false,
     false,
     Conflict,
     DateBox::none,
     false,
     true},
    {"year first and day first",
     {"!Type:Bank", "D2005/01/31", "^", "D31/01/2005", "^"},
     false,
     false,
     false,
     Conflict,
     DateBox::none,
     false,
     true},
    {"year first with a month over 12",
     {"!Type:Bank", "D2005/31/01", "^"},
     false,
     false,
     false,
     Conflict,
     DateBox::none,
     false,
     true},
    {"values beginning with a letter",
     {"!Type:Cat", "NCar", "DAbc 01/31/2005", "^", "NFood", "DÉté 13/31/05", "^", "!Type:Bank", "D31/01/2005",
      "^"},
     true,
     false,
     false,
     AllUk,
     DateBox::chkddmmyy,
     false,
     false},
    {"other slash counts",
     {"!Type:Bank", "D31/01/2005", "^", "D1/31", "^", "D01/31/20/05", "^", "D01-31-2005", "^"},
     true,
     false,
     false,
     AllUk,
     DateBox::chkddmmyy,
     false,
     false},
    {"not an upper-case D",
     {"!Type:Bank", "d31/01/2005", "M01/31/2005", "^"},
     true,
     true,
     true,
     Undecided,
     DateBox::none,
     true,
     false},
    {"numbers read up to the first non-digit",
     {"!Type:Bank", "D13x/01/05", "^"},
     true,
     false,
     false,
     AllUk,
     DateBox::chkddmmyy,
     false,
     false},
    // not the year-first shape once the blank counts: the year reads as a first number over 12
    {"year first after a blank",
     {"!Type:Bank", "D 2005/01/31", "^"},
     true,
     false,
     false,
     AllUk,
     DateBox::chkddmmyy,
     false,
     false},
};

TEST(DatesDetection, DecidesByTheLayoutsLeft) {
    for (const auto& c : DetectionCases) {
        SCOPED_TRACE(c.name);
        // No repair runs first, so "D01-31-2005" in the table is passed over for want of slashes.
        // After fixmsy2kdates it would read "D01/31/2005", a month-first date, and that case would
        // end in a conflict.
        const DateFinding f = getdateformat(linesOf(c.rows));
        EXPECT_EQ(f.uk, c.uk);
        EXPECT_EQ(f.us, c.us);
        EXPECT_EQ(f.sa, c.sa);
        EXPECT_EQ(f.datemsg.toStdString(), c.datemsg);
        EXPECT_EQ(f.ticked, c.ticked);
        EXPECT_EQ(f.boxesEnabled, c.enabled);
        EXPECT_EQ(f.conflict, c.conflict);
    }
}

TEST(DatesDetection, ConflictMessage) {
    const Message m = dateConflictMessage("support@tallivar.example");
    EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(m.icon, Icon::Question);
    // The text is compared as a whole, blank lines included; the address in its last line is the
    // one passed in.
    EXPECT_EQ(m.text,
              "Error Code: NotUS-NotUK\n\nConflict error in transaction DATES\n\n"
              "Tallivar cannot process Bank Transactions for this file\n\n"
              "Please report this problem to support@tallivar.example");
    EXPECT_EQ(m.autoCloseMs, 0);
}

TEST(DatesDetection, TickedBoxGivesTheMode) {
    EXPECT_EQ(modeForTicked(DateBox::chkddmmyy), DateMode::UK);
    EXPECT_EQ(modeForTicked(DateBox::chkmmddyy), DateMode::US);
    EXPECT_EQ(modeForTicked(DateBox::chkyymmdd), DateMode::SA);
    EXPECT_EQ(modeForTicked(DateBox::none), std::nullopt);

    // This overload takes the three boxes in the order uk, us, sa. Exactly one must be set: with
    // none or several there is no mode, and no box takes precedence over another.
    EXPECT_EQ(modeForTicked(true, false, false), DateMode::UK);
    EXPECT_EQ(modeForTicked(false, true, false), DateMode::US);
    EXPECT_EQ(modeForTicked(false, false, true), DateMode::SA);
    EXPECT_EQ(modeForTicked(false, false, false), std::nullopt);
    EXPECT_EQ(modeForTicked(true, true, false), std::nullopt);
    EXPECT_EQ(modeForTicked(true, true, true), std::nullopt);
}

// --- conversion -----------------------------------------------------------------------------

struct ConversionCase {
    const char* value;
    DateMode mode;
    // Tells whether the value has the layout of the mode, which is less than being a date:
    // "30/02/2005" fits in UK mode and reports day 30 and month 2, yet no such date exists. When
    // it is false, the three parts are 0 and the text is empty.
    bool fits;
    int year, month, day;
    // The value with day and month padded to two digits and the year as it was written. In SA mode
    // it is empty even when the value fits.
    const char* text;
    bool real;  // the parts make a date that exists
};

// The same "12/3/05" is 12 March in UK mode and 3 December in US mode, with the text "12/03/05"
// for both, so the text alone does not tell which date was meant. Two-digit years turn at 50: 50
// gives 2050, 51 gives 1951. "01/31/205" is refused because its year has three digits, and SA mode
// wants a padded month, so "2005/1/31" does not fit.
const ConversionCase ConversionCases[] = {
    // a blank after the flag reads as a leading zero
    {" 1/31/05", DateMode::US, true, 2005, 1, 31, " 1/31/05", true},
    {"1/31/05", DateMode::US, true, 2005, 1, 31, "01/31/05", true},
    // padding of day and month
    {"1/5/98", DateMode::US, true, 1998, 1, 5, "01/05/98", true},
    {"12/3/05", DateMode::UK, true, 2005, 3, 12, "12/03/05", true},
    {"12/3/05", DateMode::US, true, 2005, 12, 3, "12/03/05", true},
    {"3/4/05", DateMode::UK, true, 2005, 4, 3, "03/04/05", true},
    // two-digit years: over 50 is the 1900s
    {"01/01/50", DateMode::UK, true, 2050, 1, 1, "01/01/50", true},
    {"01/01/51", DateMode::UK, true, 1951, 1, 1, "01/01/51", true},
    {"01/01/00", DateMode::UK, true, 2000, 1, 1, "01/01/00", true},
    {"01/01/99", DateMode::US, true, 1999, 1, 1, "01/01/99", true},
    // four-digit years
    {"31/12/2005", DateMode::UK, true, 2005, 12, 31, "31/12/2005", true},
    {"1/2/2005", DateMode::UK, true, 2005, 2, 1, "01/02/2005", true},
    {"12/31/1999", DateMode::US, true, 1999, 12, 31, "12/31/1999", true},
    // positions 3 and 6 are not examined
    {"31.12.05", DateMode::UK, true, 2005, 12, 31, "31.12.05", true},
    // year first
    {"2005/01/31", DateMode::SA, true, 2005, 1, 31, "", true},
    {"2005/01/31 ", DateMode::SA, true, 2005, 1, 31, "", true},
    {"2005/1/31", DateMode::SA, false, 0, 0, 0, "", false},
    {"05/01/31", DateMode::SA, false, 0, 0, 0, "", false},
    {"31/01/2005", DateMode::SA, false, 0, 0, 0, "", false},
    // wrong lengths and shapes
    {"01/31/205", DateMode::US, false, 0, 0, 0, "", false},
    {"1/31", DateMode::US, false, 0, 0, 0, "", false},
    {"", DateMode::UK, false, 0, 0, 0, "", false},
    {"Jan 31 05", DateMode::US, false, 0, 0, 0, "", false},
    // a 10-character value of the wrong layout is not read as some other date
    {"2005/01/31", DateMode::UK, false, 0, 0, 0, "", false},
    {"01/ab/2005", DateMode::UK, false, 0, 0, 0, "", false},
    {"01/31/  ", DateMode::US, false, 0, 0, 0, "", false},
    // parts that make no date
    {"13/01/05", DateMode::US, true, 2005, 13, 1, "13/01/05", false},
    {"01/13/05", DateMode::UK, true, 2005, 13, 1, "01/13/05", false},
    {"30/02/2005", DateMode::UK, true, 2005, 2, 30, "30/02/2005", false},
    {"00/01/05", DateMode::UK, true, 2005, 1, 0, "00/01/05", false},
    {"2005/02/30", DateMode::SA, true, 2005, 2, 30, "", false},
    // leap days
    {"29/02/2024", DateMode::UK, true, 2024, 2, 29, "29/02/2024", true},
    {"29/02/2023", DateMode::UK, true, 2023, 2, 29, "29/02/2023", false},
    {"2/29/00", DateMode::US, true, 2000, 2, 29, "02/29/00", true},
};

TEST(DatesConversion, ReadsYearMonthDayByMode) {
    for (const auto& c : ConversionCases) {
        // The quotes make leading and trailing blanks visible in a failure, as in " 1/31/05" and
        // "2005/01/31 ", where the blank is the point of the case.
        SCOPED_TRACE(std::string("'") + c.value + "' mode " + std::to_string(int(c.mode)));
        const ConvertedDate d = convertDate(QString::fromUtf8(c.value), c.mode);
        EXPECT_EQ(d.fits, c.fits);
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
        EXPECT_EQ(d.text.toStdString(), c.text);
        // ok() and the validity of the date must agree, also for values that fit the layout but
        // name no real day.
        EXPECT_EQ(d.ok(), c.real);
        EXPECT_EQ(d.date.isValid(), c.real);
        // Impossible parts are left out, since QDate(2005, 13, 1) would itself be invalid and the
        // comparison would prove nothing.
        if (c.real) {
            EXPECT_EQ(d.date, QDate(c.year, c.month, c.day));
        }
    }
}

TEST(DatesConversion, InvalidDateIsLogged) {
    Log errors;
    logInvalidDate(errors, "30/02/2005");
    logInvalidDate(errors, "2005/02/30 extra");

    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].code, "TransDATE1");
    EXPECT_EQ(errors[0].date, "30/02/2005");
    EXPECT_EQ(errors[0].detail, "30/02/2005");
    EXPECT_EQ(errors[0].detail2, "This date does not fit the chosen date format or does not exist");
    // The date field keeps the first 12 characters: "2005/02/30" is 10, then the blank and the
    // "e". The detail field holds the value uncut, so nothing is lost from the log.
    EXPECT_EQ(errors[1].date, "2005/02/30 e");
    EXPECT_EQ(errors[1].detail, "2005/02/30 extra");
    EXPECT_TRUE(errors.hasCode("TransDATE1"));
}

}  // namespace
