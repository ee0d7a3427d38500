#include "import/staging/logs.h"

void Log::add(const QString& code, const QString& detail, const QString& detail2, const QString& date) {
    addAt(line_, code, detail, detail2, date);
}

void Log::addAt(int line, const QString& code, const QString& detail, const QString& detail2,
                const QString& date) {
    rows_.push_back({code.left(CodeWidth), date.left(CodeWidth), detail.left(DetailWidth),
                     detail2.left(DetailWidth), line});
}

// Compares with the code as stored, so one longer than twelve characters finds nothing.
bool Log::hasCode(const QString& code) const {
    for (const auto& r : rows_)
        if (r.code == code) return true;
    return false;
}
