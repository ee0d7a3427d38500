#pragma once

#include <QString>

// The one-row table syspaths of the program folder: remembered folders. It is opened by name
// for each read or write and closed again, as the run-wide tables are.
class Syspaths {
public:
    explicit Syspaths(QString programFolder) : folder_(std::move(programFolder)) {}

    // The folder of the last QIF file chosen, ending with a slash; empty when none.
    QString userpath1() const;
    void setUserpath1(const QString& folder);
    QString UGlocpath() const;
    void setUGlocpath(const QString& folder);

private:
    QString field(const char* select) const;
    void setField(const char* update, const char* insert, const QString& value);
    QString folder_;
};
