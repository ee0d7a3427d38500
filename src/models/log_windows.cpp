#include "models/log_windows.h"

#include "core/dialogs.h"
#include "import/import_run.h"

namespace {

BrowseTable logTable(const QString& title, const QStringList& columns, const Log& log) {
    BrowseTable t;
    t.title = title;
    t.columns = columns;
    t.headings = {QStringLiteral("Code"), QStringLiteral("Date"), QStringLiteral("Message"),
                  QStringLiteral("More"), QStringLiteral("QIF line")};
    t.textColumn = 2;
    t.rowCount = log.size();
    t.cell = [&log](int r, int c) {
        const LogRow& row = log[r];
        switch (c) {
            case 0:
                return row.code;
            case 1:
                return row.date;
            case 2:
                return row.detail;
            case 3:
                return row.detail2;
            default:
                return row.line > 0 ? QString::number(row.line) : QString();
        }
    };
    t.columnChars = 50;
    return t;
}

void showLog(Dialogs& dialogs, const BrowseTable& table, const Log& log) {
    if (log.isEmpty()) {
        dialogs.message(
            {QStringLiteral("Information"), QStringLiteral("There are no errors"), Icon::Question});
        return;
    }
    dialogs.browse(table);
}

}  // namespace

void showErrorLog(ImportRun& s) {
    const Log& log = s.workspace().wkerrlog;
    showLog(s.dialogs(),
            logTable("Errors found in the file - wkerrlog",
                     {"errcode", "errdate", "errmsg", "errmsg2", "qifline"}, log),
            log);
}

void showMessageLog(ImportRun& s) {
    const Log& log = s.workspace().msglog;
    showLog(s.dialogs(),
            logTable("Message log - msglog", {"msgcode", "msgdate", "msg", "msg2", "qifline"}, log), log);
}
