#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/dialogs.h"

class Log;
class QifLines;

// QIF dates: the repair of apostrophe and dash dates, the detection of the file's date layout
// and the conversion of one D value. A D line is read trimmed: its first character is the flag,
// the rest is the value, so a blank right after the flag belongs to the value. None of this
// uses the host's date setting.

// Rewrites D values such as 1/31'05, 1-31'05 and 1-1-97 into slash form, in place. Every D line
// counts, descriptions in category and account lists included. A repaired value fits no rule,
// so running it again changes nothing.
void fixmsy2kdates(QifLines& lines);

// The check box of the main screen that the detection ticks.
enum class DateBox { none, chkddmmyy, chkmmddyy, chkyymmdd };

// What the detection found, for the main screen to show: the boxes are shown and unticked,
// then `ticked` is ticked, all three are enabled or none, and `datemsg` is shown.
struct DateFinding {
    bool uk = true;  // day/month/year still possible
    bool us = true;  // month/day/year still possible
    bool sa = true;  // ccyy/mm/dd still possible
    QString datemsg;
    DateBox ticked = DateBox::none;
    bool boxesEnabled = false;
    bool conflict = false;  // no layout fits: show dateConflictMessage()
};

DateFinding getdateformat(const QifLines& lines);

// The message shown when the dates rule out every layout.
Message dateConflictMessage(const QString& supportSite);

enum class DateMode { UK, US, SA };

// The mode of the ticked box; none when no box is ticked.
std::optional<DateMode> modeForTicked(DateBox ticked);
// The mode of the one ticked box of the three; none when no box or more than one is ticked.
std::optional<DateMode> modeForTicked(bool chkddmmyy, bool chkmmddyy, bool chkyymmdd);

// One D value converted under a mode.
struct ConvertedDate {
    bool fits = false;  // the value has the mode's shape: year, month, day (and text) were read
    int year = 0;
    int month = 0;
    int day = 0;
    QString text;  // the value padded to dd/mm/yy form (UK, US); never formed in SA mode
    QDate date;    // valid only when the parts make a real date

    // Converted into a real date. Otherwise the transaction must not take any date, not even
    // the previous one: the parser logs it with logInvalidDate().
    bool ok() const { return fits && date.isValid(); }
};

ConvertedDate convertDate(const QString& value, DateMode mode);

// Logs a D value that did not convert to a real date; the error blocks the import.
void logInvalidDate(Log& errors, const QString& dateText);

inline constexpr const char* InvalidDateCode = "TransDATE1";
