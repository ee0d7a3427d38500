#pragma once

#include <QString>
#include <vector>

// One row of the error log wkerrlog or the message log msglog: a short code, the date text of
// the transaction concerned (empty for reference data), two details, and the number of the QIF
// line the row is about.
struct LogRow {
    QString code;     // errcode / msgcode, at most 12 characters
    QString date;     // errdate / msgdate, at most 12 characters
    QString detail;   // errmsg / msg, at most 150 characters
    QString detail2;  // errmsg2 / msg2, at most 150 characters
    int line = 0;     // qifline: the line of the QIF file, 0 when the row is about no line
};

// A log of the staging workspace. Rows are only ever added; the workspace rebuild empties it.
class Log {
public:
    static constexpr int CodeWidth = 12;
    static constexpr int DetailWidth = 150;

    // Adds a row, each text cut to its field's width, about the line being read.
    void add(const QString& code, const QString& detail, const QString& detail2 = {},
             const QString& date = {});
    // Adds a row about the given QIF line.
    void addAt(int line, const QString& code, const QString& detail, const QString& detail2,
               const QString& date);
    // The QIF line that rows added from now on are about; 0: none.
    void setLine(int line) { line_ = line; }
    bool isEmpty() const { return rows_.empty(); }
    int size() const { return static_cast<int>(rows_.size()); }
    const LogRow& operator[](int i) const { return rows_[i]; }
    const std::vector<LogRow>& rows() const { return rows_; }
    bool hasCode(const QString& code) const;
    void clear() { rows_.clear(); }

private:
    std::vector<LogRow> rows_;
    int line_ = 0;
};
