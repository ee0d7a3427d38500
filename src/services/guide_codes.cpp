#include "services/guide_codes.h"

#include <QHash>

QString screenGuideCode(const QString& screen) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("BS419S01"), QStringLiteral("UG419S0101")},
        {QStringLiteral("BS419S02"), QStringLiteral("UG419S0201")},
        {QStringLiteral("BS419S03"), QStringLiteral("UG419S0301")},
        {QStringLiteral("BS419S04"), QStringLiteral("UG419S0401")},
        {QStringLiteral("BS419S08"), QStringLiteral("UG419S0801")},
    };
    return codes.value(screen);
}

// Trimming comes first so that leading blanks are not counted among the two characters dropped; a
// code of two characters or fewer gives just "UG".
QString messageGuideCode(const QString& callcode) { return QStringLiteral("UG") + callcode.trimmed().mid(2); }
