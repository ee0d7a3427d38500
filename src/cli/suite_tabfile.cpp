#include "cli/suite_tabfile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/suite_command.h"
#include "core/terminal_text.h"
#include "library/tab_file.h"

int runSuiteTabfile(const Host&, const SuiteRequest& options) {
    ConsoleDialogs dialogs;
    const QString file = options.arguments.front();
    const TabFileOutcome outcome = mktabFile(dialogs, file);
    if (!outcome.made) return ExitCode::Refused;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (options.isSet(QStringLiteral("json")))
        std::fputs(QJsonDocument(QJsonObject{{"file", path}, {"blocks", outcome.blocks}})
                       .toJson(QJsonDocument::Compact)
                       .append('\n')
                       .constData(),
                   stdout);
    else
        std::fprintf(stdout, "%s\t%d\n", terminalUtf8(path).constData(), outcome.blocks);
    return ExitCode::Done;
}
