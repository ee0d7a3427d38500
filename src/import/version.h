#pragma once

#include <QString>

// pVersion: shown in every caption of the program.
constexpr int ProgramVersion = 61;

// "   Prog.Version:-  61", the suffix every caption ends with.
inline QString versionSuffix() { return QStringLiteral("   Prog.Version:-  %1").arg(ProgramVersion); }
