#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <optional>

// The built program run as a person runs it, for the tests of what it does to files it is given.
struct ProgramRun {
    int exit = -1;  // -1: ended by a signal
    QByteArray out;
    QString err;
};

struct ProgramSetup {
    // Runs the program as the user nobody (65534) when the tests run as root, who may write
    // anything: then "a user who cannot write" is a real one. Run as another user, the tests'
    // own files already are not that user's.
    bool asAnotherUser = false;
    std::optional<rlim_t> fileSizeLimit;  // ulimit -f, in bytes
    QStringList environment;              // NAME=VALUE set for the run; "NAME=" alone removes it
};

inline bool runsAsRoot() { return ::geteuid() == 0; }

inline ProgramRun runProgram(const QStringList& arguments, const ProgramSetup& setup = {}) {
    QProcess p;
    QStringList args = arguments;
    if (setup.asAnotherUser && runsAsRoot()) {
        p.setProgram(QStringLiteral("setpriv"));
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(BS419_BINARY)} +
               args;
    } else {
        p.setProgram(QStringLiteral(BS419_BINARY));
    }
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : setup.environment) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        if (eq == e.size() - 1)
            env.remove(e.left(eq));
        else
            env.insert(e.left(eq), e.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    const std::optional<rlim_t> limit = setup.fileSizeLimit;
    p.setChildProcessModifier([limit] {
        if (!limit) return;
        const rlimit r{*limit, *limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start();
    p.waitForFinished(120000);
    ProgramRun r;
    if (p.exitStatus() == QProcess::NormalExit) r.exit = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
