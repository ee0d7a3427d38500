#include "data/server_dialect.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "data/schema.h"

namespace {

// Every logical field of the schema, and `deleted`, which every table has.
QString logicalFieldsPattern() {
    QSet<QString> names{QStringLiteral("deleted")};
    for (const TableDef& t : Schema::tables())
        for (const FieldDef& f : t.fields)
            if (f.kind == FieldKind::Logical) names.insert(QString::fromLatin1(f.name).toLower());
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QLatin1Char('|'));
}

// The parameters, numbered as PostgreSQL numbers them; quoted text is copied as it is.
QString numberParameters(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 8);
    int next = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && sql[j].isDigit()) ++j;
        out += QLatin1Char('$') + (j > i + 1 ? sql.mid(i + 1, j - i - 1) : QString::number(++next));
        i = j - 1;
    }
    return out;
}

// Applies a rewrite to the unquoted stretches of the statement only.
template <class Rewrite>
QString outsideQuotes(const QString& sql, Rewrite rewrite) {
    const QStringList parts = sql.split(QLatin1Char('\''));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i) out << (i % 2 == 0 ? rewrite(parts[i]) : parts[i]);
    return out.join(QLatin1Char('\''));
}

QString rewriteUnquoted(QString s) {
    static const QString operand = QStringLiteral(R"([A-Za-z_][\w.]*|\$\d+)");
    static const QRegularExpression comparedNoCase(
        QStringLiteral(R"((%1)\s*(=|<>|!=|>=|<=|<|>)\s*(%1)\s+COLLATE\s+NOCASE\b)").arg(operand),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noCase(QStringLiteral(R"((%1)\s+COLLATE\s+NOCASE\b)").arg(operand),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression like(QStringLiteral(R"(\bLIKE\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression logical(
        QStringLiteral(R"(\b(%1)\s*(=|<>|!=)\s*([01])\b)").arg(logicalFieldsPattern()),
        QRegularExpression::CaseInsensitiveOption);
    s.replace(comparedNoCase, QStringLiteral(R"(lower(\1 COLLATE "C") \2 lower(\3 COLLATE "C"))"));
    s.replace(noCase, QStringLiteral(R"(lower(\1 COLLATE "C"))"));
    s.replace(like, QStringLiteral("ILIKE"));
    QString out;
    qsizetype from = 0;
    for (auto it = logical.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        out += m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') +
               (m.captured(3) == QLatin1String("1") ? QLatin1String("true") : QLatin1String("false"));
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

}  // namespace

QByteArray serverDialect(const QByteArray& sqliteSql) {
    const QString numbered = numberParameters(QString::fromUtf8(sqliteSql));
    return outsideQuotes(numbered, rewriteUnquoted).toUtf8();
}
