#include "services/error_trap.h"

#include "data/database.h"
#include "data/error_records.h"
#include "services/error_messages.h"

namespace {

void call(const std::function<void()>& f) {
    if (f) f();
}

template <class T>
void setIfDeclared(std::optional<T>* flag, T value) {
    if (*flag) **flag = std::move(value);
}

void signal2091(int number, TrapSignals* flags) {
    if (flags && number == ErrorNumber::TableCorrupted) setIfDeclared(&flags->err2091, true);
}

QString timeText(const QDateTime& at) { return at.time().toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

ErrorTrap::ErrorTrap(Dialogs& dialogs, ErrorTrapSetup setup) : dialogs_(dialogs), setup_(std::move(setup)) {}

ErrorHook::Handler ErrorTrap::errtrapaHandler(const QString& progname) {
    return {QStringLiteral("errtrapa"), [this, progname](const TallivarError& e) { errtrapa(progname, e); }};
}

ErrorHook::Handler ErrorTrap::etrapHandler() {
    return {QStringLiteral("etrap"), [](const TallivarError&) { etrap(); }};
}

void ErrorTrap::setonerror(const QString& progname) { errorHook_.install(errtrapaHandler(progname)); }

void ErrorTrap::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const TallivarError& e) {
        dispatch(e);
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
    try {
        run(e);
    } catch (const TallivarError& inner) {
        // A handler that fails itself is not trapped again.
        endByDefault(inner);
    }
}

TrapOutcome ErrorTrap::errtrapa(const QString& progname, const TallivarError& e, TrapSignals* flags) {
    if (e.number() == ErrorNumber::PrinterNotReady) {
        warn(ErrorMessages::PrinterNotReady);
        return TrapOutcome::Resume;
    }
    call(setup_.closeAll);
    if (!writeErrfile(progname, {}, e)) return endByDefault(e);
    signal2091(e.number(), flags);
    warn(ErrorMessages::errtrapaText(e.number()));
    call(setup_.quit);
    return TrapOutcome::End;
}

TrapOutcome ErrorTrap::errtrap(const QString& program, const TallivarError& e, const QString& fileName,
                               TrapSignals* flags) {
    const QString detail = ErrorMessages::detailText(ErrorMessages::descriptionOf(e.number()), e.number());
    warn(ErrorMessages::errtrapReport(fileName, e.statement().left(SourceWidth), e.message().left(SourceWidth),
                                      detail));
    call(setup_.closeAll);
    if (!writeErrfile({}, program, e)) return endByDefault(e);
    signal2091(e.number(), flags);
    warn(ErrorMessages::errtrapText(e.number()));
    call(setup_.closeScreens);
    if (flags) setIfDeclared(&flags->errtrapped, true);
    return TrapOutcome::Abandon;
}

TrapOutcome ErrorTrap::menuertrap(const TallivarError& e, const QString& fileName, TrapSignals* flags) {
    const QString detail = ErrorMessages::detailText(ErrorMessages::menuDescriptionOf(e.number()), e.number());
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
    setIfDeclared(&flags->ermesag,
                  ErrorMessages::descriptionOf(e.number()).value_or(ErrorMessages::errorNumberText(e.number())));
    signal2091(e.number(), flags);
    return TrapOutcome::Resume;
}

TrapOutcome ErrorTrap::errtrapUNC(int) { return TrapOutcome::Resume; }

TrapOutcome ErrorTrap::errcatcher(int number, const QString& programCode) {
    warn(ErrorMessages::errcatcherText(number, programCode, setup_.supportSite));
    return TrapOutcome::Resume;
}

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
    dialogs_.message(Message{QStringLiteral("Error"), ErrorMessages::platformDefaultText(e.number(), e.message()),
                             Icon::Exclamation, 0});
}

TrapOutcome ErrorTrap::endByDefault(const TallivarError& e) {
    showPlatformDefault(e);
    call(setup_.quit);
    return TrapOutcome::End;
}

bool ErrorTrap::writeErrfile(const QString& progna, const QString& program, const TallivarError& e) {
    const QDateTime at = setup_.now();
    ErrfileRecord r;
    r.progna = progna;
    r.program = program;
    r.errnum = e.number();
    r.ermesage = e.message().left(SourceWidth);
    r.linenumb = e.line();
    r.progcode = e.statement().left(SourceWidth);
    r.progproc = e.procedure();
    r.errdate = at.date();
    r.errtime = timeText(at);
    try {
        const auto db = Database::open(setup_.programFolder);
        appendErrfileRecord(*db, r);
        return true;
    } catch (const TallivarError&) {
        return false;
    }
}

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
        const auto db = Database::open(setup_.commonFolder);
        appendErrlogRecord(*db, r);
        return true;
    } catch (const TallivarError&) {
        return false;
    }
}
