#include "services/error_trap.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <new>

#include "core/terminal_text.h"
#include "data/database.h"
#include "data/error_records.h"
#include "data/holds.h"
#include "services/error_messages.h"

namespace {

// Members of ErrorTrapSetup may be left empty, and invoking an empty std::function throws
// std::bad_function_call, so the optional steps go through here.
void call(const std::function<void()>& f) {
    if (f) f();
}

// The first dereference tests whether the code declared the flag, the second writes its value. An
// absent flag stays absent. The pointer itself must not be null, so callers check their
// TrapSignals first.
template <class T>
void setIfDeclared(std::optional<T>* flag, T value) {
    if (*flag) **flag = std::move(value);
}

void signal2091(int number, TrapSignals* flags) {
    if (flags && number == ErrorNumber::TableCorrupted) setIfDeclared(&flags->err2091, true);
}

QString timeText(const QDateTime& at) { return at.time().toString(QStringLiteral("hh:mm:ss")); }

// What the failure met besides the error number's text: the full disk, or the folder and why.
QString realCause(const TallivarError& e) {
    if (!e.fullDiskFolder().isEmpty()) return ErrorMessages::diskFullText(e.fullDiskFolder());
    return e.cause();
}

// What the platform said, and the real cause when there is one.
QString causeText(const TallivarError& e) {
    const QString cause = realCause(e);
    return cause.isEmpty() ? e.message() : e.message() + QLatin1Char('\n') + cause;
}

// Why the record of `e` could not be written: a folder's cause only when the handler's text
// does not say it already.
QString recordFailureText(const TallivarError& failed, const TallivarError& e) {
    const bool saidAlready =
        failed.fullDiskFolder().isEmpty() && !failed.cause().isEmpty() && failed.cause() == e.cause();
    return saidAlready ? failed.message() : causeText(failed);
}

// A handler's closing text, followed by the real cause when there is one.
QString closingText(const QString& text, const TallivarError& e) {
    if (e.explainsItself()) return e.message();
    const QString cause = realCause(e);
    return cause.isEmpty() ? text : text + QStringLiteral("\n\n") + cause;
}

// errfile and errlog are opened shared: another copy of the suite may append at the same time,
// but not while one holds the table alone.
template <class Row>
void appendShared(const QString& folder, Database::Folder kind, const char* table, const Row& row,
                  void (*append)(Database&, const Row&)) {
    // Locals are destroyed in reverse order, so holds goes before db, also when append throws. A
    // TallivarError from any of these steps is left to the caller, which picks the next place for
    // the row.
    const auto db = Database::open(folder, kind);
    TableHolds holds(db->folder());
    holds.hold(QLatin1String(table), HoldMode::Shared);
    append(*db, row);
}

// Either progna or program is filled, depending on the handler: errtrapa gives the first, errtrap
// the second. Date and time come from the same moment, so a row written around midnight cannot
// pair one day's date with the next day's time.
ErrfileRecord errfileRecord(const QString& progna, const QString& program, const TallivarError& e,
                            const QDateTime& at) {
    ErrfileRecord r;
    r.progna = progna;
    r.program = program;
    r.errnum = e.number();
    r.ermesage = e.message().left(ErrorTrap::SourceWidth);
    r.linenumb = e.line();
    r.progcode = e.statement().left(ErrorTrap::SourceWidth);
    r.progproc = e.procedure();
    r.errdate = at.date();
    r.errtime = timeText(at);
    return r;
}

// The errfile row as errlog keeps it, with why errfile did not.
ErrlogRecord errlogRecord(const ErrfileRecord& f, const QString& whyNotErrfile) {
    ErrlogRecord r;
    // errlog has one program field where errfile has two, so the one the handler filled is taken.
    r.erprog = f.progna.isEmpty() ? f.program : f.progna;
    r.snippet = f.progproc;
    r.ercode = f.progcode;
    r.ermess = f.ermesage;
    // The cut comes after joining, so the prefix counts too: its 24 characters leave 230 of the
    // 254 for the reason.
    r.statmsg = (QStringLiteral("Not written to errfile: ") + whyNotErrfile).left(ErrorTrap::StatusWidth);
    r.errorno = f.errnum;
    r.erline = f.linenumb;
    r.xdate = f.errdate;
    r.xtime = f.errtime;
    return r;
}

// Line feeds become spaces so that a message of several lines cannot break the row's single line.
QString quoted(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The errfile row on one line, each field by its name.
QString errfileRowLine(const ErrfileRecord& r) {
    return QStringLiteral(
               "errfile row: progna=%1 program=%2 errnum=%3 ermesage=%4 linenumb=%5 progcode=%6 "
               "progproc=%7 errdate=%8 errtime=%9")
        .arg(quoted(r.progna), quoted(r.program), QString::number(r.errnum), quoted(r.ermesage),
             QString::number(r.linenumb), quoted(r.progcode), quoted(r.progproc),
             r.errdate.toString(Qt::ISODate), r.errtime);
}

}  // namespace

ErrorTrap::ErrorTrap(Dialogs& dialogs, ErrorTrapSetup setup) : dialogs_(dialogs), setup_(std::move(setup)) {}

// The returned handler keeps a pointer to this object, so the ErrorTrap must outlive any hook
// holding it. No TrapSignals are passed on this path, and the outcome is dropped because a hook's
// run returns nothing.
ErrorHook::Handler ErrorTrap::errtrapaHandler(const QString& progname) {
    return {QStringLiteral("errtrapa"), [this, progname](const TallivarError& e) { errtrapa(progname, e); }};
}

ErrorHook::Handler ErrorTrap::etrapHandler() {
    return {QStringLiteral("etrap"), [](const TallivarError&) { etrap(); }};
}

void ErrorTrap::setonerror(const QString& progname) { errorHook_.install(errtrapaHandler(progname)); }

// By the time a handler is chosen, the exception has already unwound the failing event handler. A
// trap that resumes therefore returns to guarded's caller, not to the statement after the failure.
// Exceptions of other types pass through.
void ErrorTrap::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const TallivarError& e) {
        dispatch(e);
    } catch (const std::bad_alloc&) {
        // The request that failed is most often a large one: what is left usually serves to
        // record it. Should it not, the next bad_alloc goes on to the top of the program.
        dispatch(TallivarError(ErrorNumber::OutOfMemory, ErrorMessages::OutOfMemory));
    }
}

void ErrorTrap::dispatch(const TallivarError& e) {
    const ErrorHook::Handler* installed = errorHook_.installed();
    if (!installed) {
        endByDefault(e);
        return;
    }
    // A copy: the handler may clear or replace the hook while it runs.
    const auto run = installed->run;
    // Only TallivarError is caught here. A bad_alloc from the handler leaves guarded as well,
    // since a catch clause does not cover its siblings.
    try {
        run(e);
    } catch (const TallivarError& inner) {
        // A handler that fails itself is not trapped again.
        endByDefault(inner);
    }
}

// A printer that is not ready returns before closeAll, so tables stay open, nothing is recorded
// and lastRecord_ keeps its value. Otherwise the record is made before the box, because the box
// tells where the row went, and quit waits until the user has seen it.
TrapOutcome ErrorTrap::errtrapa(const QString& progname, const TallivarError& e, TrapSignals* flags) {
    if (e.number() == ErrorNumber::PrinterNotReady) {
        warn(ErrorMessages::PrinterNotReady);
        return TrapOutcome::Resume;
    }
    call(setup_.closeAll);
    const TrapRecord where = record(progname, {}, e);
    signal2091(e.number(), flags);
    warn(withRecordNote(closingText(ErrorMessages::errtrapaText(e.number()), e), where));
    call(setup_.quit);
    return TrapOutcome::End;
}

TrapOutcome ErrorTrap::errtrap(const QString& program, const TallivarError& e, const QString& fileName,
                               TrapSignals* flags) {
    const QString detail = ErrorMessages::detailText(ErrorMessages::descriptionOf(e.number()), e.number());
    warn(ErrorMessages::errtrapReport(fileName, e.statement().left(SourceWidth),
                                      e.message().left(SourceWidth), detail));
    call(setup_.closeAll);
    const TrapRecord where = record({}, program, e);
    signal2091(e.number(), flags);
    warn(withRecordNote(closingText(ErrorMessages::errtrapText(e.number()), e), where));
    call(setup_.closeScreens);
    if (flags) setIfDeclared(&flags->errtrapped, true);
    return TrapOutcome::Abandon;
}

TrapOutcome ErrorTrap::menuertrap(const TallivarError& e, const QString& fileName, TrapSignals* flags) {
    const QString detail =
        ErrorMessages::detailText(ErrorMessages::menuDescriptionOf(e.number()), e.number());
    warn(ErrorMessages::menuertrapReport(fileName, e.statement().left(SourceWidth),
                                         e.message().left(SourceWidth), detail));
    signal2091(e.number(), flags);
    if (flags) {
        setIfDeclared(&flags->errtrapd, true);
        setIfDeclared(&flags->errtrapped, true);
    }
    return TrapOutcome::Resume;
}

TrapOutcome ErrorTrap::errtrapb(const TallivarError& e, TrapSignals* flags) {
    if (!flags) return TrapOutcome::Resume;
    setIfDeclared(&flags->errtrapped, true);
    setIfDeclared(
        &flags->ermesag,
        ErrorMessages::descriptionOf(e.number()).value_or(ErrorMessages::errorNumberText(e.number())));
    signal2091(e.number(), flags);
    return TrapOutcome::Resume;
}

TrapOutcome ErrorTrap::errtrapUNC(int) { return TrapOutcome::Resume; }

TrapOutcome ErrorTrap::errcatcher(int number, const QString& programCode) {
    warn(ErrorMessages::errcatcherText(number, programCode, setup_.supportSite));
    return TrapOutcome::Resume;
}

// A file in use is only announced, not logged. For other errors the condition itself writes the
// errlog row, so the system error message appears only once the row is stored; if that fails, the
// user gets the error's own text. Both hooks are cleared before quit, so an error that guarded
// catches from then on meets the platform's default.
TrapOutcome ErrorTrap::Errorhand(const ErrorhandCall& c) {
    // 0: the wait message stays until a key is pressed or the mouse clicked.
    if (c.number == ErrorNumber::FileInUse)
        dialogs_.wait(ErrorMessages::SystemInUse, 0);
    else if (writeErrlog(c))
        dialogs_.wait(ErrorMessages::SystemError, 0);
    else
        showPlatformDefault(TallivarError(c.number, c.message, c.code, c.program, c.line));
    call(setup_.closeAll);
    errorHook_.clear();
    escapeHook_.clear();
    call(setup_.quit);
    return TrapOutcome::End;
}

void ErrorTrap::warn(const QString& text) {
    dialogs_.message(Message{ErrorMessages::Title, text, Icon::Exclamation, 0});
}

void ErrorTrap::showPlatformDefault(const TallivarError& e) {
    dialogs_.message(Message{QStringLiteral("Error"),
                             ErrorMessages::platformDefaultText(e.number(), e.message()), Icon::Exclamation,
                             0});
}

TrapOutcome ErrorTrap::endByDefault(const TallivarError& e) {
    showPlatformDefault(e);
    call(setup_.quit);
    return TrapOutcome::End;
}

namespace {

bool isSameFile(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    return !cx.isEmpty() && !cy.isEmpty() ? cx == cy : x.absoluteFilePath() == y.absoluteFilePath();
}

// Why the error's record may not go into the folder's file: it is the damaged file.
QString damagedHere(const TallivarError& e, const QString& folder) {
    const QString file = QDir(folder).filePath(Database::FileName);
    if (e.damagedFile().isEmpty() || !isSameFile(e.damagedFile(), file)) return {};
    return QStringLiteral("%1 is the damaged file: nothing is written into it").arg(file);
}

}  // namespace

// A damaged file takes no row: the record goes to the next place that is another file.
TrapRecord ErrorTrap::record(const QString& progna, const QString& program, const TallivarError& e) {
    const ErrfileRecord row = errfileRecord(progna, program, e, setup_.now());
    TrapRecord where;
    try {
        where.errfileFailure = damagedHere(e, setup_.programFolder);
        if (where.errfileFailure.isEmpty())
            appendShared(setup_.programFolder, Database::Folder::Program, "errfile", row,
                         &appendErrfileRecord);
    } catch (const TallivarError& failed) {
        where.errfileFailure = recordFailureText(failed, e);
    }
    if (!where.errfileFailure.isEmpty()) {
        where.place = TrapRecord::Place::Errlog;
        try {
            where.errlogFailure = damagedHere(e, setup_.commonFolder);
            if (where.errlogFailure.isEmpty())
                appendShared(setup_.commonFolder, Database::Folder::Common, "errlog",
                             errlogRecord(row, where.errfileFailure), &appendErrlogRecord);
        } catch (const TallivarError& failed) {
            where.errlogFailure = recordFailureText(failed, e);
        }
        if (!where.errlogFailure.isEmpty()) {
            where.place = TrapRecord::Place::StandardError;
            writeStandardError(errfileRowLine(row));
        }
    }
    lastRecord_ = where;
    return where;
}

QString ErrorTrap::withRecordNote(const QString& text, const TrapRecord& where) const {
    switch (where.place) {
        case TrapRecord::Place::Errfile:
            return text;
        case TrapRecord::Place::Errlog:
            return text + QStringLiteral("\n\n") +
                   ErrorMessages::keptInErrlogText(where.errfileFailure, setup_.commonFolder);
        case TrapRecord::Place::StandardError:
            break;
    }
    return text + QStringLiteral("\n\n") +
           ErrorMessages::keptOnStandardErrorText(where.errfileFailure, setup_.commonFolder,
                                                  where.errlogFailure);
}

void ErrorTrap::writeStandardError(const QString& line) {
    if (setup_.standardError) {
        setup_.standardError(line);
        return;
    }
    std::fprintf(stderr, "%s\n", terminalUtf8(line).constData());  // the row holds texts of the file
    std::fflush(stderr);
}

// Unlike record, this has no further place to fall back to and leaves lastRecord_ alone; false
// tells Errorhand to show the error itself.
bool ErrorTrap::writeErrlog(const ErrorhandCall& c) {
    const QDateTime at = setup_.now();
    ErrlogRecord r;
    r.erprog = c.program;
    r.snippet = c.snippet;
    r.ercode = c.code.left(CodeWidth);
    r.ermess = c.message;
    r.statmsg = c.status;
    r.errorno = c.number;
    r.erline = c.line;
    r.usercode = c.usercode;
    r.xdate = at.date();
    r.xtime = timeText(at);
    try {
        appendShared(setup_.commonFolder, Database::Folder::Common, "errlog", r, &appendErrlogRecord);
        return true;
    } catch (const TallivarError&) {
        return false;
    }
}
