#include "data/server_location.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "data/tallivar_error.h"

namespace {

const QString PasswordPointer = QStringLiteral(
    "a data folder setting never holds a password: put it in ~/.pgpass or in the service file "
    "(pg_service.conf)");

[[noreturn]] void refuse(const QString& why) {
    throw TallivarError(ErrorNumber::InvalidArgument, why, QStringLiteral("open the server data folder"));
}

bool isUri(const QString& setting) {
    return setting.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           setting.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString checkedSchema(const QString& schema) {
    static const QRegularExpression identifier(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!identifier.match(schema).hasMatch())
        refuse(QStringLiteral("The schema name %1 is not a plain lower-case name").arg(schema));
    return schema;
}

// The user-info part of a URI, up to the '@' before the host list; empty when there is none.
QString userInfoOf(const QString& uri) {
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype end = uri.indexOf(QLatin1Char('/'), start);
    if (end < 0) end = uri.indexOf(QLatin1Char('?'), start);
    if (end < 0) end = uri.size();
    const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    return at >= start ? uri.mid(start, at - start) : QString();
}

ServerLocation parseUri(const QString& setting) {
    if (userInfoOf(setting).contains(QLatin1Char(':'))) refuse(PasswordPointer);
    ServerLocation out{setting, QString::fromLatin1(ServerLocation::DefaultSchema)};
    const qsizetype q = setting.indexOf(QLatin1Char('?'));
    if (q < 0) return out;
    QStringList kept;
    for (const QString& pair : setting.mid(q + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toUtf8());
        if (key == QLatin1String("password")) refuse(PasswordPointer);
        if (key == QLatin1String("schema"))
            out.schema = checkedSchema(value);
        else
            kept << pair;
    }
    out.conninfo =
        setting.left(q) + (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')));
    return out;
}

// "service=office schema=books sslmode=require": words of key=value.
ServerLocation parseWords(const QString& setting) {
    ServerLocation out{QString(), QString::fromLatin1(ServerLocation::DefaultSchema)};
    QStringList kept;
    for (const QString& word : setting.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = word.section(QLatin1Char('='), 0, 0).trimmed();
        if (key == QLatin1String("password")) refuse(PasswordPointer);
        if (key == QLatin1String("schema"))
            out.schema = checkedSchema(word.section(QLatin1Char('='), 1));
        else
            kept << word;
    }
    out.conninfo = kept.join(QLatin1Char(' '));
    return out;
}

}  // namespace

bool ServerLocation::names(const QString& setting) {
    return isUri(setting) || setting.trimmed().startsWith(QLatin1String("service="));
}

ServerLocation ServerLocation::parse(const QString& setting) {
    return isUri(setting) ? parseUri(setting) : parseWords(setting.trimmed());
}
