#pragma once

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <set>
#include <string>

#include "support/program_run.h"

// What the undo-import tests of both engines share: the samples they import, the program's
// answer with its JSON, and the tables whose rows an undo need not give back.

namespace undo_runs {

inline const QString Samples = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/");
inline const QString Sample = Samples + "quicken_sample.qif";
inline const QString April = Samples + "quicken_sample_april.qif";

struct Outcome : ProgramRun {
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

inline Outcome runBs419(const QStringList& arguments) { return {runProgram(arguments)}; }

// The history itself, the error logs and seqnumbs: an undo leaves them changed.
inline bool comparedTable(const std::string& name) {
    static const std::set<std::string> skipped = {"imports", "importrows", "importchanges",
                                                  "errfile", "errlog",     "seqnumbs"};
    return !skipped.count(name);
}

}  // namespace undo_runs
