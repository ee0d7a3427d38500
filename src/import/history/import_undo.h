#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class TableHolds;

struct UndoHooks {
    // The time the safety copy and the history row are stamped with; the clock's when empty.
    std::function<QDateTime()> now;
};

struct UndoResult {
    bool undone = false;
    QString refusal;     // why nothing was changed, as the person is told
    QString safetyCopy;  // the copy of the database written before the undo
    int transactions = 0;
    int statements = 0;  // statements the import created, now marked deleted
    int restored = 0;    // rows put back as they were before the import
    QStringList kept;    // reference rows the import created that live rows still use
    QString account;     // the account the import went into
};

// "tallivar-before-undo-N-YYYYMMDD-HHMMSS.db", the safety copy of the undo of import N.
QString undoSafetyCopyName(int importno, const QDateTime& at);

// What undoing import N would do, or why it cannot be done; nothing is written.
UndoResult checkUndo(Database& db, int importno);

// Takes import N back: the bookkeeping tables are held exclusively, the database is copied
// beside itself (books on a server into the program folder), then in one transaction the rows
// the import wrote are marked deleted (the reference rows a live row still uses are kept and
// listed), the rows it changed are put back from their before-images in place, and the history
// row is marked undone by usercd. Refused with nothing changed when another import into the
// same account made later is still posted, when a row the import wrote or changed has been
// changed since, or when import N is unknown or undone already; on a server also for a role
// that does not own the books. A failure (TallivarError) leaves the database as it was.
UndoResult undoImport(Database& db, TableHolds& holds, int importno, int usercd, const QString& programFolder,
                      const UndoHooks& hooks = {});
