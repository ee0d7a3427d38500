// qifgen: writes a generated Quicken QIF file for benchmarks and manual trials.
//   qifgen --transactions 1000000 --seed 7 --out /tmp/big.qif

#include "qif_generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <limits>

namespace {

// The one error stream of the program. It is a function-local static, so it is built on first use
// and what it has buffered is flushed when it is destroyed at program end.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Accepts a whole number from min to max, both included. Underscores are dropped first, so
// 1_000_000 reads as 1000000. On failure `value` keeps what it held, so the caller's default
// survives.
bool parseCount(const QString& text, qint64 min, qint64 max, qint64& value) {
    bool ok = false;
    const qint64 v = text.trimmed().remove(QLatin1Char('_')).toLongLong(&ok);
    if (!ok || v < min || v > max) return false;
    value = v;
    return true;
}

// Checks only that the text is a number: 1.5 passes here although it is no share. The range is a
// matter for the validateOptions call that ends readOptions.
bool parseShare(const QString& text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return false;
    value = v;
    return true;
}

struct Cli {
    GeneratorOptions options;
    QString out;
};

// Fills `cli` from the parsed command line; an empty result means success.
QString readOptions(const QCommandLineParser& parser, Cli& cli) {
    GeneratorOptions& o = cli.options;
    qint64 n = 0;
    if (!parseCount(parser.value("transactions"), 1, std::numeric_limits<int>::max(), n))
        return QStringLiteral("--transactions needs a whole number from 1 to %1")
            .arg(std::numeric_limits<int>::max());
    o.transactions = static_cast<int>(n);
    if (parser.isSet("seed")) {
        bool ok = false;
        o.seed = parser.value("seed").trimmed().toULongLong(&ok);
        if (!ok) return QStringLiteral("--seed needs a whole number of 0 or more");
    }
    const struct {
        const char* name;
        double* target;
    } shares[] = {
        {"split-share", &o.splitShare}, {"transfer-share", &o.transferShare}, {"class-share", &o.classShare}};
    for (const auto& s : shares) {
        if (parser.isSet(s.name) && !parseShare(parser.value(s.name), *s.target))
            return QStringLiteral("--%1 needs a number from 0 to 1").arg(s.name);
    }
    if (parser.isSet("date-layout")) {
        const auto layout = dateLayoutFromName(parser.value("date-layout"));
        if (!layout) return QStringLiteral("--date-layout must be one of: %1").arg(dateLayoutNames());
        o.dateLayout = *layout;
    }
    if (parser.isSet("first-date")) {
        o.firstDate = QDate::fromString(parser.value("first-date").trimmed(), Qt::ISODate);
        if (!o.firstDate.isValid()) return QStringLiteral("--first-date needs a date written as yyyy-mm-dd");
    }
    if (parser.isSet("span-days")) {
        if (!parseCount(parser.value("span-days"), 1, 3'000'000, n))
            return QStringLiteral("--span-days needs a whole number of 1 or more");
        o.spanDays = static_cast<int>(n);
    }
    if (parser.isSet("account")) o.accountName = parser.value("account");
    o.crlf = !parser.isSet("lf");
    o.uLines = !parser.isSet("no-u-lines");
    o.windows1252Text = parser.isSet("ansi");
    cli.out = parser.value("out");
    if (cli.out.isEmpty()) return QStringLiteral("--out needs a file name (or - for standard output)");
    return validateOptions(o);
}

int writeToStandardOutput(const GeneratorOptions& options) {
    bool failed = false;
    generateQuickenFile(options, [&](QByteArrayView chunk) {
        if (!failed &&
            std::fwrite(chunk.data(), 1, static_cast<size_t>(chunk.size()), stdout) != size_t(chunk.size()))
            failed = true;
    });
    if (failed || std::fflush(stdout) != 0) {
        err() << "qifgen: cannot write to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qifgen");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a realistic Quicken QIF export (category, class and account lists, then one bank "
        "account's transactions), drawn from the seed alone: the same options give the same bytes.");
    parser.addHelpOption();
    parser.addOptions({
        {"transactions", "Number of transaction records, the opening balance included.", "N"},
        {"seed", "Seed of the draw (default 1).", "S"},
        {"out", "File to write; - writes to standard output.", "FILE"},
        {"split-share", "Share of split transactions, 0 to 1 (default 0.12).", "X"},
        {"transfer-share", "Share of transfers to other accounts, 0 to 1 (default 0.08).", "X"},
        {"class-share", "Share of category lines with a class, 0 to 1 (default 0.15).", "X"},
        {"date-layout", "Date layout: " + dateLayoutNames() + " (default mm/dd/yyyy).", "LAYOUT"},
        {"first-date", "Date of the opening balance, yyyy-mm-dd (default 1999-01-04).", "DATE"},
        {"span-days",
         "Days from the first to the last transaction (default: about 3 a day, at most 20 years).", "DAYS"},
        {"account", "Name of the account that the transactions belong to (default Checking).", "NAME"},
        {"lf", "End lines with LF alone instead of CR LF."},
        {"no-u-lines", "Leave out the U lines that repeat each T amount."},
        {"ansi", "Write a few payees in the Windows code page, so that the file is not UTF-8."},
    });
    parser.process(app);

    if (!parser.isSet("transactions") || !parser.isSet("out")) {
        err() << "qifgen: --transactions and --out are needed (see qifgen --help)\n";
        return 2;
    }
    Cli cli;
    if (const QString problem = readOptions(parser, cli); !problem.isEmpty()) {
        err() << "qifgen: " << problem << "\n";
        return 2;
    }
    if (cli.out == "-") return writeToStandardOutput(cli.options);

    const WriteResult result = writeQuickenFile(cli.options, cli.out);
    if (!result.ok) {
        err() << "qifgen: " << result.error << "\n";
        return 1;
    }
    const GeneratedFileSummary& s = result.summary;
    QTextStream(stdout) << "Wrote " << cli.out << ": " << s.transactions << " transactions ("
                        << s.splitTransactions << " split, " << s.transfers << " with a transfer, "
                        << s.classedTransactions << " with a class), " << s.lines << " lines, " << s.bytes
                        << " bytes\n";
    return 0;
}
