#pragma once

#include <QString>
#include <memory>

class TableHolds;

// The table formlist of the program folder (which screens show a change), kept for the other
// programs of the suite. It lives in the program folder's file with the other run-wide tables,
// so it exists wherever the program was started from.
class FormList {
public:
    explicit FormList(QString programFolder);
    ~FormList();

    // openformlist: holds the table, shared for mode "SH" and alone for any other, giving up an
    // earlier hold first. A hold another copy refuses is thrown as TallivarError 1705.
    void open(const QString& mode);
    bool isOpen() const { return holds_ != nullptr; }
    // closformlist: while the table is open, marks the screen's record deleted.
    void close(const QString& formname);

private:
    QString folder_;
    std::unique_ptr<TableHolds> holds_;
};
