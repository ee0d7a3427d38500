#include "cli/suite_bookkeeping_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "core/terminal_text.h"
#include "cli/text_table.h"
#include "core/host.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "library/category_lookup.h"
#include "library/standing_orders.h"
#include "library/tax_linking.h"

namespace {

// Used when --width is not given. The help text in bookkeepingSubcommands states the same 33 and
// has to change with it.
constexpr int DefaultPathWidth = 33;  // catcolumn8
// The upper limit that checkCategories sets for --width.
constexpr int WidestPath = 192;       // six levels of 32

// The date form as messages show it to the user. dateOf holds the matching pattern in Qt's
// notation, so the two must change together.
const QString DateShape = QStringLiteral("ccyy-mm-dd");

QCommandLineOption valued(const QString& name, const QString& valueName, const QString& description) {
    return QCommandLineOption(name, description, valueName);
}
QCommandLineOption flag(const QString& name, const QString& description) {
    return QCommandLineOption(name, description);
}

QCommandLineOption fromOption() {
    return valued("from", "DATE", "the first day of the range, as ccyy-mm-dd");
}
QCommandLineOption toOption() { return valued("to", "DATE", "the last day of the range, as ccyy-mm-dd"); }
QCommandLineOption jsonOption() { return flag("json", "print the rows as one JSON object"); }

void printOut(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
}
void printErr(const QString& subcommand, const QString& text) {
    std::fprintf(stderr, "bs419 suite %s: %s\n", qUtf8Printable(subcommand), terminalUtf8(text).constData());
}

QDate dateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }
QString isoDate(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QJsonValue jsonDate(const QDate& d) {
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue();
}

// ---- Checks ------------------------------------------------------------------------------

QString noArguments(const SuiteRequest& r) {
    if (r.arguments.isEmpty()) return {};
    return QStringLiteral("suite %1 takes no arguments, not \"%2\"")
        .arg(r.subcommand, r.arguments.join(QLatin1Char(' ')));
}

QString dateRangeError(const SuiteRequest& r) {
    if (!r.isSet("from") || !r.isSet("to"))
        return QStringLiteral("suite %1 needs --from DATE and --to DATE").arg(r.subcommand);
    for (const char* option : {"from", "to"})
        if (!dateOf(r.value(option)).isValid())
            return QStringLiteral("--%1 takes a date as %2, not \"%3\"")
                .arg(option, DateShape, r.value(option));
    if (dateOf(r.value("from")) > dateOf(r.value("to")))
        return QStringLiteral("--from %1 is after --to %2").arg(r.value("from"), r.value("to"));
    return {};
}

// Both bounds are included. toInt reports failure for empty text, for anything that is not a whole
// number and for values too large for an int, and all of these give nullopt. Callers test whether
// there is a result, not its value, so a tax year of 0 is accepted.
std::optional<int> numberIn(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < lowest || n > highest) return std::nullopt;
    return n;
}

QString checkStandingOrders(const SuiteRequest& r) {
    if (QString e = noArguments(r); !e.isEmpty()) return e;
    return dateRangeError(r);
}

QString checkLinkTax(const SuiteRequest& r) {
    if (QString e = noArguments(r); !e.isEmpty()) return e;
    if (!r.isSet("tax-year")) return QStringLiteral("suite link-tax needs --tax-year N");
    if (!numberIn(r.value("tax-year"), 0, 9999))
        return QStringLiteral("--tax-year takes a number from 0 to 9999, not \"%1\"")
            .arg(r.value("tax-year"));
    return dateRangeError(r);
}

QString checkCategories(const SuiteRequest& r) {
    if (QString e = noArguments(r); !e.isEmpty()) return e;
    if (r.isSet("width") && !numberIn(r.value("width"), 1, WidestPath))
        return QStringLiteral("--width takes a number from 1 to %1, not \"%2\"")
            .arg(WidestPath)
            .arg(r.value("width"));
    return {};
}

// ---- Running -----------------------------------------------------------------------------

// The data folder's database, when it has one: these procedures read or change the suite's
// tables, and a database made for them would hold none of its rows.
std::unique_ptr<Database> openBooks(const Host& host, const QString& subcommand, Database::Mode mode) {
    const QString folder = host.dataFolder();
    if (host.isServerDataFolder() || QFileInfo::exists(QDir(folder).filePath(Database::FileName)))
        return Database::open(folder, mode);
    printErr(subcommand, QStringLiteral("There is no database in %1 (bs419 init creates one)").arg(folder));
    return nullptr;
}

// Runs the subcommand's work; an unexpected error is reported as it is, never as a result.
template <class Work>
int guarded(const QString& subcommand, Work work) {
    // The work must include opening the database, since that can fail with the same error type.
    // Only TallivarError is turned into an exit code here; other exceptions pass through to the
    // caller. All return statements in a work lambda need the same type, because it is deduced
    // from them.
    try {
        return work();
    } catch (const TallivarError& e) {
        printErr(subcommand, QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
}

QByteArray dueText(const std::vector<DueStandingOrder>& due) {
    TextTable t{{"sodate", "stono", "bankno", "account", "paidto", "amount", "xtype", "catno"},
                {false, false, true, false, false, true, false, true},
                {}};
    for (const DueStandingOrder& d : due) {
        const StandingOrder& o = d.order;
        t.rows.push_back({isoDate(d.sodate), o.stono, QString::number(o.bankno), o.bank_desc, o.paidto,
                          o.amount.toString(), o.xtype, QString::number(o.catno)});
    }
    return terminalUtf8(asText(t));
}

QByteArray dueJson(const SuiteRequest& r, const std::vector<DueStandingOrder>& due) {
    QJsonArray rows;
    for (const DueStandingOrder& d : due) {
        const StandingOrder& o = d.order;
        rows.append(QJsonObject{{"sodate", jsonDate(d.sodate)},
                                {"stono", o.stono},
                                {"bankno", o.bankno},
                                {"bank_desc", o.bank_desc},
                                {"paidto", o.paidto},
                                {"amount", o.amount.toDouble()},
                                {"xtype", o.xtype},
                                {"catno", o.catno},
                                {"spenton", o.spenton},
                                {"firstdate", jsonDate(o.firstdate)},
                                {"payments", o.payments},
                                {"repeating", o.repeating}});
    }
    const QJsonObject out{{"from", r.value("from")}, {"to", r.value("to")}, {"due", rows}};
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

int runStandingOrders(const Host& host, const SuiteRequest& r) {
    return guarded(r.subcommand, [&] {
        const std::unique_ptr<Database> db = openBooks(host, r.subcommand, Database::Mode::ReadOnly);
        if (!db) return ExitCode::Refused;
        const std::vector<DueStandingOrder> due =
            dueStandingOrders(*db, dateOf(r.value("from")), dateOf(r.value("to")));
        printOut(r.isSet("json") ? dueJson(r, due) : dueText(due));
        return ExitCode::Done;
    });
}

int runLinkTax(const Host& host, const SuiteRequest& r) {
    return guarded(r.subcommand, [&] {
        // Needs write access because linking changes the transaction elements.
        const std::unique_ptr<Database> db = openBooks(host, r.subcommand, Database::Mode::ReadWrite);
        if (!db) return ExitCode::Refused;
        // The processing status report is what the subcommand prints.
        ConsoleDialogs report(false, stdout);
        // The conversions cannot fail after checkLinkTax, which has limited the year to 0 to 9999.
        // The report goes straight to standard output while the work runs, so part of it may
        // already be printed when an error ends the run.
        PandLauto(*db, report, r.value("tax-year").toInt(), dateOf(r.value("from")), dateOf(r.value("to")),
                  r.isSet("overwrite"));
        // The exit code says only that no error was raised. What was linked is told by the report
        // alone.
        return ExitCode::Done;
    });
}

QByteArray categoriesText(const CatLookup& lookup, int width) {
    TextTable t{{"seq", "catno", "dadno", "tlacatno", "inorex", "active", "path"},
                {true, true, true, true, false, false, false},
                {}};
    for (const CatLookupRow& row : lookup.rows)
        t.rows.push_back({QString::number(row.seq), QString::number(row.catno), QString::number(row.dadno),
                          QString::number(row.tlacatno), row.inorex, row.active ? "yes" : "no",
                          fitCatPath(row.codes, width)});
    return terminalUtf8(asText(t));
}

QByteArray categoriesJson(const CatLookup& lookup, int width) {
    QJsonArray rows;
    for (const CatLookupRow& row : lookup.rows)
        rows.append(QJsonObject{{"seq", row.seq},
                                {"catno", row.catno},
                                {"catcd", row.catcd},
                                {"dadno", row.dadno},
                                {"tlacatno", row.tlacatno},
                                {"tlacatcd", row.tlacatcd},
                                {"catstring", row.catstring},
                                {"catstring8", row.catstring8},
                                {"path", fitCatPath(row.codes, width)},
                                {"inorex", row.inorex},
                                {"active", row.active},
                                {"flag416", row.flag416}});
    const QJsonObject out{{"width", width},
                          {"categories", rows},
                          {"structure_errors", lookup.structureErrors},
                          {"category_errors", lookup.categoryErrors}};
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

int runCategories(const Host& host, const SuiteRequest& r) {
    return guarded(r.subcommand, [&] {
        const std::unique_ptr<Database> db = openBooks(host, r.subcommand, Database::Mode::ReadOnly);
        if (!db) return ExitCode::Refused;
        ConsoleDialogs dialogs;  // the warning about broken category files goes to standard error
        const CatLookup lookup = mkcatlookup(*db, dialogs);
        // toInt needs no test here because checkCategories has refused everything outside 1 to
        // 192.
        const int width = r.isSet("width") ? r.value("width").toInt() : DefaultPathWidth;
        printOut(r.isSet("json") ? categoriesJson(lookup, width) : categoriesText(lookup, width));
        return ExitCode::Done;
    });
}

}  // namespace

QList<SuiteSubcommand> bookkeepingSubcommands() {
    return {
        {QStringLiteral("standing-orders"),
         QStringLiteral("--from DATE --to DATE [--json]"),
         QStringLiteral("the standing orders due from one date to another, each date it falls due"),
         {fromOption(), toOption(), jsonOption()},
         checkStandingOrders,
         runStandingOrders},
        {QStringLiteral("link-tax"),
         QStringLiteral("--tax-year N --from DATE --to DATE [--overwrite]"),
         QStringLiteral(
             "link the transaction elements of a date range to the accounting groups that tax year N "
             "gives their categories, and print the processing status report"),
         {valued("tax-year", "N", "the tax year whose accounting groups are linked"), fromOption(),
          toOption(), flag("overwrite", "relink elements that have a group of the tax year already")},
         checkLinkTax,
         runLinkTax},
        {QStringLiteral("categories"),
         QStringLiteral("[--width N] [--json]"),
         QStringLiteral("the category lookup: every category with its full path, fitted into N characters "
                        "(default 33)"),
         {valued("width", "N", "the characters the path is fitted into"), jsonOption()},
         checkCategories,
         runCategories},
    };
}
