#include "library/entry_helpers.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include "data/schema.h"

namespace {

QVariant blankOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
            return QString();
        case FieldKind::Number:
        case FieldKind::Money:
            return qint64(0);
        case FieldKind::Date:
            return QDate();
        case FieldKind::DateTime:
            return QDateTime();
        case FieldKind::Logical:
            return false;
        case FieldKind::Picture:
            return QByteArray();
    }
    return {};
}

void declareFields(QVariantHash& variables, const char* table, const QString& except = {}) {
    for (const FieldDef& f : Schema::find(QLatin1String(table))->fields) {
        const QString name = QLatin1String(f.name);
        if (name.compare(except, Qt::CaseInsensitive) != 0) variables.insert(name, blankOf(f.kind));
    }
}

}  // namespace

QVariantHash setpubvars() {
    QVariantHash variables;
    declareFields(variables, "trans", QStringLiteral("LODGNO"));
    // Inserting replaces an existing entry, so a name that both tables have ends with the blank
    // for its kind in expelts.
    declareFields(variables, "expelts");
    variables.insert(QStringLiteral("chgs"), false);
    return variables;
}

void ENTR421S03(EntryTimer& timer) {
    timer.timercode = QStringLiteral("ENTERbutton");
    timer.intervalMs = 100;
    timer.running = true;
}
