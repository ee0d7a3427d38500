#include "import/reference/class_text.h"
#include "import/field_widths.h"

#include "import/staging/logs.h"

namespace {

constexpr int ClassWidth = fieldsize1;

void logChange(Log& msglog, const QString& code, const QString& before, const QString& after,
               const QString& date) {
    msglog.add(code, QStringLiteral("Before: ") + before, QStringLiteral("After: ") + after, date);
}

}  // namespace

QString makeclas1(const QString& classText, Log& msglog, bool logMessages, const QString& dateText) {
    QString shortened = classText;
    const qsizetype pipe = classText.indexOf(QLatin1Char('|'));
    // "Trip|Summer" gives "Trip" and a log row, "Trip|" gives "Trip" without one, and "|Trip"
    // stays whole because its "|" is at position 0.
    if (pipe > 0) {
        shortened = classText.left(pipe).trimmed();
        // A trailing "|" drops nothing worth reporting.
        if (pipe != classText.size() - 1 && logMessages)
            logChange(msglog, QStringLiteral("Pipe"), classText, shortened, dateText);
    }
    if (shortened.size() > ClassWidth) {
        shortened.truncate(ClassWidth);
        if (logMessages) logChange(msglog, QStringLiteral("Class desc"), classText, shortened, dateText);
    }
    return shortened;
}
