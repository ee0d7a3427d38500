/*
 * Looks up one conversion rate and prints it as a bare number or as a JSON object, with nothing on
 * standard output when there is none.
 */
#include "cli/suite_rate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/suite_command.h"
#include "library/convert_money.h"

int runSuiteRate(const Host& host, const SuiteRequest& options) {
    ConsoleDialogs dialogs;
    // Both reads need exactly two arguments, which takesTwoCodes has to establish before the run.
    const QString from = options.arguments.at(0), to = options.arguments.at(1);
    const double rate = convertMoney(dialogs, host, from, to);
    if (rate <= 0) return ExitCode::Refused;
    // Only the JSON upper-cases the codes; the lookup above gets them as typed.
    if (options.isSet(QStringLiteral("json")))
        std::fputs(QJsonDocument(QJsonObject{{"from", from.toUpper()}, {"to", to.toUpper()}, {"rate", rate}})
                       .toJson(QJsonDocument::Compact)
                       .append('\n')
                       .constData(),
                   stdout);
    else
        std::fprintf(stdout, "%s\n", qUtf8Printable(QString::number(rate, 'g', 15)));
    return ExitCode::Done;
}
