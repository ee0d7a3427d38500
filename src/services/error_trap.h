#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "core/dialogs.h"
#include "data/tallivar_error.h"

// A run-wide hook: at most one handler, installing one replaces the previous, clearing it
// gives the platform's default behaviour back.
template <class... Args>
class Hook {
public:
    struct Handler {
        QString name;  // the routine installed, e.g. "errtrapa"
        std::function<void(Args...)> run;
    };

    void install(Handler handler) { handler_ = std::move(handler); }
    void clear() { handler_.reset(); }
    // Null while the platform's default is in force.
    const Handler* installed() const { return handler_ ? &*handler_ : nullptr; }

private:
    std::optional<Handler> handler_;
};

using ErrorHook = Hook<const TallivarError&>;
using EscapeHook = Hook<>;

// Flags a handler leaves for the interrupted code. A handler sets only those the code has
// declared (engaged); it never creates one that is absent.
struct TrapSignals {
    std::optional<bool> errtrapped{};  // an error was trapped
    std::optional<bool> errtrapd{};    // an error was trapped in menu code
    std::optional<bool> err2091{};     // a table is corrupted
    std::optional<QString> ermesag{};  // the description of the error
};

// What became of the interrupted program.
enum class TrapOutcome {
    Resume,   // it goes on after the failing statement
    Abandon,  // it is abandoned and control is back at the top level; the application runs on
    End,      // the application has been ended
};

// The arguments of Errorhand, in the order its callers give them.
struct ErrorhandCall {
    QString program{};
    QString snippet{};
    QString code{};  // the failing code
    QString message{};
    QString status{};  // status message
    int number = 0;
    int line = 0;
    int usercode = 0;
};

struct ErrorTrapSetup {
    QString programFolder{};               // its tallivar.db holds errfile
    QString commonFolder{};                // its tallivar.db holds errlog
    QString supportSite{};                 // where users report problems
    std::function<void()> closeAll{};      // close every open table and database
    std::function<void()> quit{};          // close every open screen and end the application
    std::function<void()> closeScreens{};  // close every open screen; the application runs on
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<void(const QString&)> standardError{};  // writes a line; empty: the process's stderr
};

// Where the record of a trapped error went. errfile takes it; when errfile cannot, errlog of
// the common folder does, and standard error when errlog cannot either.
struct TrapRecord {
    enum class Place { Errfile, Errlog, StandardError };
    Place place = Place::Errfile;
    QString errfileFailure{};  // why errfile could not take the row
    QString errlogFailure{};   // why errlog could not take it either
};

// The suite's error handlers and the run-wide error and Escape hooks they are installed through.
class ErrorTrap {
public:
    static constexpr int SourceWidth = 100;  // failing statement and message in errfile
    static constexpr int CodeWidth = 200;    // failing code in errlog
    static constexpr int StatusWidth = 254;  // status message in errlog

    ErrorTrap(Dialogs& dialogs, ErrorTrapSetup setup);

    ErrorHook& errorHook() { return errorHook_; }
    EscapeHook& escapeHook() { return escapeHook_; }

    ErrorHook::Handler errtrapaHandler(const QString& progname);
    static ErrorHook::Handler etrapHandler();
    // Installs errtrapa for the program: from now on every error ends the application.
    void setonerror(const QString& progname);

    // Runs an event handler; an error it throws goes to the installed handler, or, with none
    // installed, to the platform's default (message and end, nothing logged). Running out of
    // memory is such an error (43).
    void guarded(const std::function<void()>& handler);

    // Where errtrapa or errtrap put the record of the last error; empty while none was recorded.
    const std::optional<TrapRecord>& lastRecord() const { return lastRecord_; }

    // The import program's handler: logs to errfile (see TrapRecord) and ends the application,
    // except for a printer that is not ready.
    TrapOutcome errtrapa(const QString& progname, const TallivarError& e, TrapSignals* flags = nullptr);
    // General fatal handler: reports, logs to errfile, abandons the running program.
    TrapOutcome errtrap(const QString& program, const TallivarError& e, const QString& fileName,
                        TrapSignals* flags = nullptr);
    // Errors in menu code: reports and resumes, nothing logged.
    TrapOutcome menuertrap(const TallivarError& e, const QString& fileName, TrapSignals* flags = nullptr);
    // Quiet: leaves the description for the interrupted code and resumes.
    static TrapOutcome errtrapb(const TallivarError& e, TrapSignals* flags = nullptr);
    static TrapOutcome errtrapUNC(int number);
    // Errors while the launcher starts a program.
    TrapOutcome errcatcher(int number, const QString& programCode);
    // Fatal handler of the suite that logs to errlog of the common folder.
    TrapOutcome Errorhand(const ErrorhandCall& call);
    // Swallows an error or an Escape key press.
    static TrapOutcome etrap() { return TrapOutcome::Resume; }

private:
    void dispatch(const TallivarError& e);
    void warn(const QString& text);
    TrapOutcome endByDefault(const TallivarError& e);
    void showPlatformDefault(const TallivarError& e);
    TrapRecord record(const QString& progna, const QString& program, const TallivarError& e);
    QString withRecordNote(const QString& text, const TrapRecord& where) const;
    void writeStandardError(const QString& line);
    bool writeErrlog(const ErrorhandCall& call);

    Dialogs& dialogs_;
    ErrorTrapSetup setup_;
    ErrorHook errorHook_;
    EscapeHook escapeHook_;
    std::optional<TrapRecord> lastRecord_;
};
