#pragma once

#include <QDate>
#include <QString>

#include "data/database.h"

// One row of errfile, the run-wide file of unexpected errors that the error-file viewer shows.
// Texts are stored as given: cutting them to their widths is the error trap's business.
struct ErrfileRecord {
    QString progna;   // program code given by the installer of errtrapa
    QString program;  // program code given by the installer of errtrap
    int errnum = 0;
    QString ermesage;  // at most 100 characters
    int linenumb = 0;
    QString progcode;  // the failing statement, at most 100 characters
    QString progproc;  // the program or procedure that was running
    QDate errdate;
    QString errtime;  // "hh:mm:ss"
};

// One row of errlog, the error log of the suite's common folder.
struct ErrlogRecord {
    QString erprog;
    QString snippet;
    QString ercode;  // the failing code, at most 200 characters
    QString ermess;
    QString statmsg;
    int errorno = 0;
    int erline = 0;
    int usercode = 0;
    QDate xdate;
    QString xtime;  // "hh:mm:ss"
};

// Each appends one row; a failure is thrown as TallivarError.
void appendErrfileRecord(Database& db, const ErrfileRecord& record);
void appendErrlogRecord(Database& db, const ErrlogRecord& record);
