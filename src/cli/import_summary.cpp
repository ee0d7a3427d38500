#include "cli/import_summary.h"

#include "cli/imports_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/database.h"

// The six counts come from six separate calls, so they agree with one another only while nothing
// else writes to these tables in between.
TableCounts TableCounts::of(Database& db) {
    TableCounts c;
    c.categories = db.rawCount(QStringLiteral("catcodes"));
    c.classes = db.rawCount(QStringLiteral("tagcodes"));
    c.accounts = db.rawCount(QStringLiteral("banks"));
    c.transactions = db.rawCount(QStringLiteral("trans"));
    c.elements = db.rawCount(QStringLiteral("expelts"));
    c.tags = db.rawCount(QStringLiteral("tags"));
    return c;
}

TableCounts TableCounts::operator-(const TableCounts& before) const {
    return {categories - before.categories,     classes - before.classes,   accounts - before.accounts,
            transactions - before.transactions, elements - before.elements, tags - before.tags};
}

namespace {

QString outcomeName(ImportSummary::Outcome o) {
    switch (o) {
        case ImportSummary::Outcome::Posted:
            return QStringLiteral("posted");
        case ImportSummary::Outcome::Refused:
            return QStringLiteral("refused");
        case ImportSummary::Outcome::Unexpected:
            return QStringLiteral("error");
    }
    return {};
}

QJsonValue dateValue(const QDate& d) {
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue();
}

QJsonObject countsObject(const TableCounts& c) {
    return {{"categories", c.categories},     {"classes", c.classes},   {"accounts", c.accounts},
            {"transactions", c.transactions}, {"elements", c.elements}, {"tags", c.tags}};
}

// The balance goes out as a JSON number through double, while statementsText prints the exact text
// of the amount. No statements give an empty array, not null.
QJsonArray statementsArray(const std::vector<BankStat>& statements) {
    QJsonArray out;
    for (const BankStat& st : statements)
        out.append(QJsonObject{{"statno", st.statno},
                               {"statdt", dateValue(st.statdt)},
                               {"statref", st.statref},
                               {"openingbal", st.openingbal.toDouble()},
                               {"complete", st.complete}});
    return out;
}

QJsonArray messagesArray(const std::vector<ConsoleDialogs::Shown>& messages) {
    QJsonArray out;
    for (const auto& m : messages) out.append(QJsonObject{{"title", m.title}, {"text", m.text}});
    return out;
}

// Serves both the error log and the message log. A line number of 0 or less means the row belongs
// to no line and becomes null. The texts go out untrimmed, unlike in errorLine.
QJsonArray errorsArray(const std::vector<LogRow>& errors) {
    QJsonArray out;
    for (const LogRow& r : errors)
        out.append(QJsonObject{{"code", r.code},
                               {"line", r.line > 0 ? QJsonValue(r.line) : QJsonValue()},
                               {"date", r.date},
                               {"text", r.detail},
                               {"text2", r.detail2}});
    return out;
}

QString countsText(const TableCounts& c) {
    return QStringLiteral("%1 categories, %2 classes, %3 accounts, %4 transactions, %5 elements, %6 tags")
        .arg(c.categories)
        .arg(c.classes)
        .arg(c.accounts)
        .arg(c.transactions)
        .arg(c.elements)
        .arg(c.tags);
}

// A positive width aligns right and a negative one aligns left. Widths are minimums: a statref
// longer than 20 characters is not cut but pushes the later columns to the right.
QString statementsText(const std::vector<BankStat>& statements) {
    QString out = QStringLiteral("  statno  statdt      statref               openingbal  complete\n");
    for (const BankStat& st : statements)
        out += QStringLiteral("  %1  %2  %3  %4  %5\n")
                   .arg(st.statno, 6)
                   .arg(st.statdt.isValid() ? st.statdt.toString(Qt::ISODate) : QString(), -10)
                   .arg(st.statref, -20)
                   .arg(st.openingbal.toString(), 11)
                   .arg(st.complete ? QStringLiteral("yes") : QStringLiteral("no"));
    return out;
}

}  // namespace

QByteArray summaryJson(const ImportSummary& s) {
    QJsonObject o{{"file", s.file},
                  {"source", s.source},
                  {"dry_run", s.dryRun},
                  {"outcome", outcomeName(s.outcome)},
                  {"messages", messagesArray(s.messages)},
                  {"errors", errorsArray(s.errors)},
                  {"message_log", errorsArray(s.messageLog)}};
    if (!s.refusal.isEmpty()) o.insert("refusal", s.refusal);
    o.insert("account", s.bankno ? QJsonValue(QJsonObject{{"bankno", *s.bankno}, {"bank_desc", s.bank_desc}})
                                 : QJsonValue());
    o.insert("written", s.written ? QJsonValue(countsObject(*s.written)) : QJsonValue());
    o.insert("statements", statementsArray(s.statements));
    o.insert("import", s.importno ? QJsonValue(s.importno) : QJsonValue());
    QJsonArray previous;
    for (const ImportEntry& e : s.previousImports) previous.append(importJson(e));
    o.insert("previous_imports", previous);
    if (s.listing)
        o.insert("listing",
                 QJsonArray::fromStringList(s.listing->split(QLatin1Char('\n'), Qt::SkipEmptyParts)));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QString errorLine(const LogRow& row) {
    QString out = row.code.trimmed();
    if (row.line > 0) out += QStringLiteral(" (line %1)").arg(row.line);
    out += QStringLiteral(": ") + row.detail.trimmed();
    if (!row.detail2.trimmed().isEmpty()) out += QStringLiteral(" - ") + row.detail2.trimmed();
    return out;
}

QString summaryText(const ImportSummary& s) {
    const QString source =
        s.source == QLatin1String("msmoney") ? QStringLiteral("MS Money") : QStringLiteral("Quicken");
    QString out;
    if (s.outcome == ImportSummary::Outcome::Posted) {
        out = QStringLiteral("%1 %2 (%3) into account %4 \"%5\".\n")
                  .arg(s.dryRun ? QStringLiteral("Dry run: would have imported") : QStringLiteral("Imported"),
                       s.file, source)
                  .arg(s.bankno.value_or(0))
                  .arg(s.bank_desc);
    } else {
        out = QStringLiteral("Not imported: %1\n").arg(s.file);
    }
    if (s.written) {
        const bool posted = s.outcome == ImportSummary::Outcome::Posted;
        const QString lead =
            s.dryRun
                ? (posted ? QStringLiteral("Would have written:")
                          : QStringLiteral("Would have written before the run stopped:"))
                : (posted ? QStringLiteral("Written:") : QStringLiteral("Written before the run stopped:"));
        out += QStringLiteral("%1 %2.\n").arg(lead, countsText(*s.written));
    }
    if (s.dryRun) out += QStringLiteral("Nothing was written: the dry run was rolled back.\n");
    if (!s.messageLog.empty())
        out += QStringLiteral("The message log holds %1 rows of anomalies (first: %2); --json lists them.\n")
                   .arg(s.messageLog.size())
                   .arg(errorLine(s.messageLog.front()));
    if (!s.statements.empty())
        out += QStringLiteral("Statements of the account:\n") + statementsText(s.statements);
    return out;
}
