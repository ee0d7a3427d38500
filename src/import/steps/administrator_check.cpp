#include "import/steps/administrator_check.h"

#include "core/host.h"

bool isAdministrator(const Host& host, const QString& instruction, StepOutcome& outcome) {
    if (host.dbUsercd == 1) return true;
    outcome.refuse(warning(QStringLiteral("Access denied\n\n") + instruction));
    return false;
}
