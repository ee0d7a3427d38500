/*
 * Appends rows to the two error tables, each with one INSERT run on the caller's connection. No
 * Transaction is opened here, so a row shares the fate of one the caller has open.
 */
#include "data/error_records.h"

void appendErrfileRecord(Database& db, const ErrfileRecord& r) {
    Statement s = db.prepare(
        "INSERT INTO errfile (progna, program, errnum, ermesage, linenumb, progcode, progproc, "
        "errdate, errtime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    s.bind(1, r.progna).bind(2, r.program).bind(3, r.errnum).bind(4, r.ermesage).bind(5, r.linenumb);
    s.bind(6, r.progcode).bind(7, r.progproc).bind(8, r.errdate).bind(9, r.errtime);
    s.run();
}

void appendErrlogRecord(Database& db, const ErrlogRecord& r) {
    Statement s = db.prepare(
        "INSERT INTO errlog (erprog, snippet, ercode, ermess, statmsg, errorno, erline, usercode, "
        "xdate, xtime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    // Values go by position: a column inserted mid-list shifts the numbers of those after it.
    s.bind(1, r.erprog).bind(2, r.snippet).bind(3, r.ercode).bind(4, r.ermess).bind(5, r.statmsg);
    s.bind(6, r.errorno).bind(7, r.erline).bind(8, r.usercode).bind(9, r.xdate).bind(10, r.xtime);
    s.run();
}
