#pragma once

#include <QString>
#include <vector>

// One row of the error log wkerrlog or the message log msglog: a short code, the date text of
// the transaction concerned (empty for reference data) and two details.
struct LogRow {
    QString code;    // errcode / msgcode, at most 12 characters
    QString date;    // errdate / msgdate, at most 12 characters
    QString detail;  // errmsg / msg, at most 150 characters
    QString detail2; // errmsg2 / msg2, at most 150 characters
};

// A log of the staging workspace. Rows are only ever added; the workspace rebuild empties it.
class Log {
public:
    static constexpr int CodeWidth = 12;
    static constexpr int DetailWidth = 150;

    // Adds a row, each text cut to its field's width.
    void add(const QString& code, const QString& detail, const QString& detail2 = {}, const QString& date = {});
    bool isEmpty() const { return rows_.empty(); }
    int size() const { return static_cast<int>(rows_.size()); }
    const LogRow& operator[](int i) const { return rows_[i]; }
    const std::vector<LogRow>& rows() const { return rows_; }
    bool hasCode(const QString& code) const;
    void clear() { rows_.clear(); }

private:
    std::vector<LogRow> rows_;
};
