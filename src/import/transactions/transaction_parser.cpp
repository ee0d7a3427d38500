#include "import/transactions/transaction_parser.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>

#include "data/bookkeeping.h"
#include "data/transfer_accounts.h"
#include "data/utf8_arena.h"
#include "core/host.h"
#include "import/reference/account_scan.h"
#include "import/reference/class_text.h"
#include "core/dialogs.h"
#include "import/import_session.h"
#include "import/intake/numeric_text.h"

namespace {

const QString Undefined = QStringLiteral("Undefined");
constexpr QChar Euro(0x20AC);
constexpr int ErrorDateWidth = 12;
constexpr int PaidtoWidth = 100;
constexpr int CheqnoWidth = 7;
constexpr int SpentonWidth = 30;

enum class Outcome { Go, Stop };

struct ResolvedCategory {
    int catno = 0;
    QString catcd;
};

bool isAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Flags whose lines carry something the parser keeps; every other line is passed over unread.
bool isReadFlag(char c) {
    switch (c) {
    case 'D': case 'T': case 'U': case '$': case 'P': case 'N': case 'M': case 'E': case 'C': case 'L': case 'S':
        return true;
    default:
        return false;
    }
}

QStringView trimmedRight(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.first(n);
}

QString clearedStatus(QStringView value) {
    if (value.isEmpty()) return {};
    if (value.size() > 1) return QStringLiteral("U");
    if (value == QLatin1String("x") || value == QLatin1String("X")) return QStringLiteral("X");
    return value.toString();
}

Message warning(const QString& text) { return Message{QStringLiteral("Warning"), text, Icon::Question}; }

class SectionParser {
public:
    SectionParser(ImportSession& w, const TransactionTarget& target)
        : w_(w), ws_(w.workspace()), lines_(*w.qifdata()), target_(target) {}

    int run(int headerRow);

private:
    // Record boundaries.
    void endHeaderPart(bool unsplit);
    void endTransaction();
    void startSplit();
    void resetTransaction();
    void resetElement();
    void writeTransactionRow();
    void writeElementRow(Money amount, bool writtenPositive);
    void completeWritten();
    void stageWritten();

    // Field lines.
    Outcome readLine(int row);
    QStringView decoded(QByteArrayView utf8);
    Outcome readField(QChar flag, QStringView value, int row);
    void readDate(const QString& value);
    void readTransactionAmount(QStringView value, int row);
    void readSplitAmount(QStringView value, int row);
    void logInvalidAmount(int row);
    void readPayee(QStringView value);

    // Category lines.
    Outcome readCategoryLine(QString value, int row);
    Outcome readTransfer(QString& value, bool& transferLine);
    void noteTransferAccount(const QString& name);
    Outcome readClass(QString& value, int row);
    Outcome readCategory(const QString& value, bool transferLine);
    std::optional<QString> code32(const QString& level);
    Outcome categoryNotFound(const QString& code, const QString& detail, const QString& detail2);

    void logMessage(const QString& code, const QString& text);
    QString errorDate() const { return lastDValue_.left(ErrorDateWidth); }
    void showOpeningBalanceCount();

    ImportSession& w_;
    StagingWorkspace& ws_;
    const QifLines& lines_;
    const TransactionTarget target_;
    QStringDecoder fromUtf8_{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    QVarLengthArray<QChar, 512> lineBuffer_;
    Utf8Arena utf8_;  // the staged texts of one transaction

    // The section.
    int nextTransno_ = 1;
    int openingBalances_ = 0;
    QString lastDValue_;
    std::optional<QHash<QString, int>> accountsByName_;
    QHash<QString, ResolvedCategory> resolved_;  // category texts already found among the staged ones

    // The transaction.
    bool open_ = false;  // a line of it has been read since the last "^"
    int firstRow_ = 0;
    int transno_ = 0;
    // Its rows as written so far; they are staged when it ends, its plus/minus flag known.
    struct WrittenElement {
        NewElt row;             // a split's amount as written until the transaction's type is known
        bool writtenPositive;   // its $ line was written without a minus
    };
    std::optional<NewTran> written_;
    std::vector<WrittenElement> writtenElements_;
    bool inSplits_ = false;
    int eltno_ = 0;
    QString paidto_;
    QDate cheqdt_;
    QString cdate_;
    Money amount_;
    QString xType_;
    QString cheqno_;
    QString cleared_;
    bool opngbal_ = false;
    bool transfer_ = false;
    int xferfrom_ = 0;
    QString memo_ = Undefined;  // already cut to the width of spenton

    // The element.
    int catno_ = 0;
    QString catcd_;
    int tagnum_ = 0;
    Money splitAmount_;  // signed as written
    bool splitWrittenPositive_ = false;
};

int SectionParser::run(int headerRow) {
    const int n = lines_.rowCount();
    // A second section of the same parse must not take the numbers of the first.
    nextTransno_ = std::max(w_.bookkeeping().highestTransnoEverUsed(), ws_.staged.highestTransno()) + 1;

    int row = lines_.nextLive(headerRow + 1);
    if (row > n) {
        w_.dialogs().message(warning(QStringLiteral("Error NONINV01: EOF encountered")));
        return headerRow;
    }
    resetTransaction();
    firstRow_ = row;
    int lastRead = headerRow;
    int nextReport = row + ParseProgressEveryRows;
    LogLineCursor cursor(ws_);
    for (; row <= n && lines_.firstByte(row) != '!'; row = lines_.nextLive(row + 1)) {
        cursor.at(row);
        lastRead = row;
        if (row >= nextReport) {
            w_.dialogs().progress(ReadingTransactions, row, n);
            nextReport = row + ParseProgressEveryRows;
        }
        if (readLine(row) == Outcome::Stop) {
            stageWritten();
            return row;
        }
        if (!open_) firstRow_ = lines_.nextLive(row + 1);
    }
    // A transaction cut off by the end of its section still holds money: close it as its "^" would.
    cursor.at(lastRead);
    if (open_) endTransaction();
    showOpeningBalanceCount();
    return row <= n ? row - 1 : lastRead;
}

Outcome SectionParser::readLine(int row) {
    const char first = lines_.firstByte(row);
    if (first == '^') {
        endTransaction();
        return Outcome::Go;
    }
    open_ = true;
    if (first == 'S') startSplit();

    const QByteArrayView bytes = lines_.bytes(row);
    qsizetype i = 0;
    while (i < bytes.size() && isAsciiBlank(bytes[i])) ++i;
    if (i == bytes.size()) return Outcome::Go;
    const char flag = bytes[i];
    if (static_cast<unsigned char>(flag) >= 0x80) {
        // A non-ASCII flag (the euro sign) or a leading Unicode blank: read it the long way.
        const QString line = lines_.text(row).trimmed();
        if (line.isEmpty()) return Outcome::Go;
        return readField(line.at(0), line.mid(1), row);
    }
    if (!isReadFlag(flag)) return Outcome::Go;
    const QByteArrayView rest = bytes.sliced(i + 1);
    // QString::fromUtf8 drops a byte-order mark that starts the value: such a line is read by it.
    if (rest.startsWith("\xEF\xBB\xBF")) return readField(QLatin1Char(flag), trimmedRight(QString::fromUtf8(rest)), row);
    return readField(QLatin1Char(flag), trimmedRight(decoded(rest)), row);
}

// The value is decoded into memory the parser keeps: most values are read, not kept. Most are
// ASCII, whose bytes are their characters.
QStringView SectionParser::decoded(QByteArrayView utf8) {
    lineBuffer_.resize(fromUtf8_.requiredSpace(utf8.size()));
    QChar* out = lineBuffer_.data();
    qsizetype i = 0;
    for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) out[i] = QLatin1Char(utf8[i]);
    if (i == utf8.size()) return QStringView(out, i);
    const QChar* end = fromUtf8_.appendToBuffer(out, utf8);
    return QStringView(out, end - out);
}

// The transaction row is written when its header part ends: at its first S line, or at its "^"
// when it has no splits, in which case its one element is written too.
void SectionParser::endHeaderPart(bool unsplit) {
    writeTransactionRow();
    if (unsplit) {
        writeElementRow(amount_, false);
        resetElement();
    }
    memo_ = Undefined;
}

void SectionParser::endTransaction() {
    if (!inSplits_) {
        endHeaderPart(true);
    } else {
        writeElementRow(splitAmount_, splitWrittenPositive_);
        memo_ = Undefined;
        resetElement();
    }
    stageWritten();
    resetTransaction();
}

void SectionParser::startSplit() {
    if (!inSplits_) {
        endHeaderPart(false);
        inSplits_ = true;
        return;
    }
    writeElementRow(splitAmount_, splitWrittenPositive_);
    memo_ = Undefined;
    tagnum_ = 0;
    // Each split is a transfer only when its own line names the account.
    transfer_ = false;
    xferfrom_ = 0;
    splitAmount_ = Money();
    splitWrittenPositive_ = false;
}

void SectionParser::resetTransaction() {
    open_ = false;
    inSplits_ = false;
    eltno_ = 0;
    paidto_.clear();
    cheqdt_ = QDate();
    cdate_.clear();
    amount_ = Money();
    xType_.clear();
    cheqno_.clear();
    cleared_.clear();
    opngbal_ = false;
    transfer_ = false;
    xferfrom_ = 0;
    memo_ = Undefined;
    splitAmount_ = Money();
    splitWrittenPositive_ = false;
    resetElement();
}

void SectionParser::resetElement() {
    catno_ = w_.props().UNCODcatno;
    catcd_ = w_.props().UNCODcatcd;
    tagnum_ = 0;
}

// The row takes the memo and the transfer in force when the header part ends; the transaction's
// own fields are filled when it is staged (completeWritten).
void SectionParser::writeTransactionRow() {
    transno_ = nextTransno_++;
    NewTran t;
    t.transno = transno_;
    t.bankno = target_.bankno;
    t.statno = target_.statno;
    t.spenton = memo_;
    t.xferfrom = xferfrom_;
    t.beginrec = firstRow_;
    t.transferec = transfer_;
    written_ = std::move(t);
}

void SectionParser::writeElementRow(Money amount, bool writtenPositive) {
    ++eltno_;
    NewElt e;
    e.transno = transno_;
    e.eltno = eltno_;
    e.bankno = target_.bankno;
    e.catno = catno_;
    e.catcd = catcd_;
    e.xferfrom = xferfrom_;
    e.tagnum = tagnum_;
    e.AMOUNT = amount;
    e.spenton = memo_;
    e.transferec = transfer_;
    writtenElements_.push_back({std::move(e), writtenPositive});
}

// Some exporters write a transaction's T, P, D, N and C lines after its splits, so its own
// fields, and the direction of its split amounts, are settled only once all its lines are read.
// A debit's splits are kept in the debit's direction: a split written negative is stored
// positive, and one written positive is stored negative and marks the transaction.
void SectionParser::completeWritten() {
    NewTran& t = *written_;
    t.cdate = cdate_;
    t.paidto = paidto_;
    t.AMOUNT = amount_;
    t.cheqdt = cheqdt_;
    t.effdt = cheqdt_;
    t.cheqno = cheqno_;
    t.cleared = cleared_;
    t.xType = xType_;
    t.opngbalrec = opngbal_;
    const bool debitSplits = inSplits_ && xType_ == QLatin1String("D");
    for (WrittenElement& w : writtenElements_) {
        w.row.cheqno = cheqno_;
        w.row.paidto = paidto_;
        w.row.opngbalrec = opngbal_;
        if (!debitSplits) continue;
        w.row.AMOUNT = -w.row.AMOUNT;
        if (w.writtenPositive) t.plusminus = true;
    }
}

// The transaction row first, then its elements, each followed by its tag. The texts are made
// UTF-8 once for the transaction and its elements, which share its payee and number.
void SectionParser::stageWritten() {
    if (!written_) return;
    completeWritten();
    utf8_.reset();
    ws_.staged.add(utf8Of(*written_, utf8_));
    for (const WrittenElement& w : writtenElements_) {
        const NewElt& e = w.row;
        ws_.staged.add(utf8Of(e, utf8_));
        if (e.tagnum != 0) ws_.staged.add(NewTag{e.transno, e.eltno, e.tagnum});
    }
    written_.reset();
    writtenElements_.clear();
}

Outcome SectionParser::readField(QChar flag, QStringView value, int row) {
    switch (flag.unicode()) {
    case 'D': readDate(value.toString()); break;
    case 'T':
    case 'U': readTransactionAmount(value, row); break;
    case '$': readSplitAmount(value, row); break;
    case 'P': readPayee(value); break;
    case 'N': cheqno_ = value.left(CheqnoWidth).toString(); break;
    case 'M':
    case 'E': memo_ = value.left(SpentonWidth).toString(); break;
    case 'C': cleared_ = clearedStatus(value); break;
    case 'L':
    case 'S': return readCategoryLine(value.toString(), row);
    default:
        if (flag == Euro) readSplitAmount(value, row);
        break;
    }
    return Outcome::Go;
}

// A date that does not convert leaves the transaction without a date; the error row blocks the
// import, so no transaction is ever posted under another line's date.
void SectionParser::readDate(const QString& value) {
    lastDValue_ = value;
    const ConvertedDate d = convertDate(value, target_.dateMode);
    if (d.ok()) {
        cheqdt_ = d.date;
        cdate_ = target_.dateMode == DateMode::SA ? QString() : d.text;
    } else {
        cheqdt_ = QDate();
        cdate_.clear();
        logInvalidDate(ws_.wkerrlog, value);
    }
}

// U is the amount again, as newer exporters add it beside T; read the same way, the later stands.
// An amount that cannot be read whole is taken as 0 and logged: the error row blocks the import,
// so no part of a number is ever posted.
void SectionParser::readTransactionAmount(QStringView value, int row) {
    const std::optional<WrittenAmount> amount = transactionAmount(value);
    if (!amount) logInvalidAmount(row);
    const bool debit = amount ? amount->negative : value.contains(QLatin1Char('-'));
    xType_ = debit ? QStringLiteral("D") : QStringLiteral("C");
    amount_ = amount ? amount->size : Money();
}

void SectionParser::readSplitAmount(QStringView value, int row) {
    const std::optional<WrittenAmount> amount = transactionAmount(value);
    if (!amount) logInvalidAmount(row);
    splitAmount_ = !amount ? Money() : amount->negative ? -amount->size : amount->size;
    splitWrittenPositive_ = amount && !amount->negative;
}

void SectionParser::logInvalidAmount(int row) {
    ws_.wkerrlog.add(QStringLiteral("TransAMT1"), lines_.text(row),
                     QStringLiteral("Invalid amount on line %1 of the QIF file").arg(row), errorDate());
}

void SectionParser::readPayee(QStringView value) {
    paidto_ = value.left(PaidtoWidth).toString();
    // Only an o or an O upper-cases to the O the mark starts with.
    const bool mayBeOpening = !value.isEmpty() && (value.at(0) == QLatin1Char('o') || value.at(0) == QLatin1Char('O'));
    if (mayBeOpening && value.toString().toUpper().startsWith(QLatin1String("OPENING BALANCE"))) {
        opngbal_ = true;
        ++openingBalances_;
    }
}

Outcome SectionParser::readCategoryLine(QString value, int row) {
    bool transferLine = false;
    if (readTransfer(value, transferLine) == Outcome::Stop) return Outcome::Stop;
    if (transferLine && value.isEmpty()) return Outcome::Go;
    if (readClass(value, row) == Outcome::Stop) return Outcome::Stop;
    return readCategory(value, transferLine);
}

Outcome SectionParser::readTransfer(QString& value, bool& transferLine) {
    const qsizetype open = value.indexOf(QLatin1Char('['));
    const qsizetype close = value.indexOf(QLatin1Char(']'));
    if (open < 0 || close <= open) return Outcome::Go;
    transferLine = true;

    const QString name = value.mid(open + 1, close - open - 1).toUpper();
    if (name.trimmed().size() > w_.props().fieldsize2) {
        showbigaccmsg(w_, name, errorDate());
        w_.props().fatalErr = true;
        return Outcome::Stop;
    }
    catno_ = w_.props().xfercatno;
    catcd_ = w_.props().xfercatcd;
    transfer_ = true;
    memo_ = (QStringLiteral("Transfer: ") + name).left(SpentonWidth);
    noteTransferAccount(name);

    const QString before = value.left(open);
    const QString after = value.mid(close + 1);
    const QString report = value + QStringLiteral(" ::: Please report this record type to ") + w_.host().supportSite;
    if (before.isEmpty() && after.isEmpty()) {
        // An opening balance names its own account this way: it is no transfer.
        if (opngbal_) transfer_ = false;
        value.clear();
    } else if (before.isEmpty()) {
        logMessage(QStringLiteral("TRANSFER-2"), report);
        value = after;
    } else if (after.isEmpty()) {
        // MS Money writes a class before the account: /Business[Savings].
        if (!(target_.source == QifSource::MsMoney && value.startsWith(QLatin1Char('/'))))
            logMessage(QStringLiteral("TRANSFER-3"), report);
        value = before;
    } else {
        logMessage(QStringLiteral("TRANSFER-4"), report);
        value = before + after;
    }
    return Outcome::Go;
}

// Accounts found only in a transfer are created at once, and stay whatever becomes of the import.
void SectionParser::noteTransferAccount(const QString& name) {
    if (!accountsByName_) accountsByName_ = accountNumbersByName(w_.bookkeeping());
    const QString key = name.trimmed();
    const auto found = accountsByName_->constFind(key);
    if (found != accountsByName_->constEnd()) {
        if (*found != target_.bankno) xferfrom_ = *found;
        return;
    }
    const int bankno = ++w_.props().counters.lastbankno;
    createTransferAccount(w_.bookkeeping(), bankno, key);
    accountsByName_->insert(key, bankno);
    xferfrom_ = bankno;
}

Outcome SectionParser::readClass(QString& value, int row) {
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash < 0) return Outcome::Go;
    QString cls = value.mid(slash + 1).trimmed();
    value.truncate(slash);
    if (cls.toUpper().contains(QLatin1String("_VATCODE_"))) return Outcome::Go;

    if (target_.source == QifSource::MsMoney) {
        cls = makeclas1(cls, ws_.msglog, false, errorDate());
        w_.props().shortCLde = cls;
    }
    const int length = static_cast<int>(cls.trimmed().size());
    if (length > w_.props().fieldsize1) {
        w_.dialogs().message(warning(QStringLiteral("Cannot process this file. Do not attempt to Import\n\n"
                                                    "Class: %1 - No of characters= %2\n\n"
                                                    "Tallivar expects Class fields to be maximum 32 characters\n"
                                                    "Please report this problem to %3")
                                         .arg(cls, QString::number(length), w_.host().supportSite)));
        w_.props().fatalErr = true;
        return Outcome::Stop;
    }
    const std::optional<int> found = ws_.findClass(cls);
    if (!found) {
        ws_.wkerrlog.add(QStringLiteral("TransCLS1"), lines_.text(row),
                         cls + QStringLiteral(" ==> CLASS Not found in QIFCLASSES"), errorDate());
        w_.dialogs().message(warning(QStringLiteral("Error detected. An unknown CLASS was found in the Transaction file\n\n"
                                                    "Click the Show Errors button for more details")));
        return Outcome::Stop;
    }
    tagnum_ = ws_.classRow(*found).tagnum;
    return Outcome::Go;
}

Outcome SectionParser::readCategory(const QString& value, bool transferLine) {
    if (const auto known = resolved_.constFind(value); known != resolved_.constEnd()) {
        catno_ = known->catno;
        catcd_ = known->catcd;
        return Outcome::Go;
    }
    const QStringList levels = value.split(QLatin1Char(':'));
    if (levels.size() == 1 && value.trimmed().isEmpty()) {
        // A transfer that also names a class keeps its transfer coding.
        if (transferLine) return Outcome::Go;
        catno_ = w_.props().UNCODcatno;
        catcd_ = w_.props().UNCODcatcd;
        return Outcome::Go;
    }
    QStringList codes;
    for (const QString& level : levels) {
        const std::optional<QString> code = code32(level);
        if (!code) return Outcome::Stop;
        codes << *code;
    }
    // A path deeper than the key's six levels cannot be staged, so it is never found.
    const std::optional<int> found =
        codes.size() > CategoryKey::Levels ? std::nullopt : ws_.findCategory(CategoryKey::fromPath(codes));
    if (!found) {
        if (codes.size() == 1) {
            catno_ = w_.props().UNCODcatno;
            catcd_ = w_.props().UNCODcatcd;
            logMessage(QStringLiteral("EMPTYCAT"), QStringLiteral("EMPTY CATEGORY ::: Will be allocated to the UNCODED account"));
            return Outcome::Go;
        }
        if (codes.size() == 2)
            return categoryNotFound(QStringLiteral("TransCAT2"),
                                    value + QStringLiteral("<>") + codes[0].trimmed() + QLatin1Char(':') + codes[1].trimmed(),
                                    QStringLiteral("Category not found in QIFCATS"));
        return categoryNotFound(QStringLiteral("TransCAT3"), codes.last().trimmed(),
                                QStringLiteral("This Transaction Category not found in QIFCATS"));
    }
    catno_ = ws_.categoryRow(*found).catno;
    catcd_ = codes.last();
    resolved_.insert(value, {catno_, catcd_});
    return Outcome::Go;
}

// The 32-character rule, its error row dated like every error of the parse.
std::optional<QString> SectionParser::code32(const QString& level) {
    Log errors;
    std::optional<QString> code = make32(level, errors, w_.props().fatalErr);
    for (const LogRow& r : errors.rows()) ws_.wkerrlog.add(r.code, r.detail, r.detail2, errorDate());
    return code;
}

Outcome SectionParser::categoryNotFound(const QString& code, const QString& detail, const QString& detail2) {
    ws_.wkerrlog.add(code, detail, detail2, errorDate());
    w_.dialogs().message(warning(QStringLiteral("Processing aborted. An unrecognised Category was found in the Transaction file\n\n"
                                                "Click the Show Errors button for more details")));
    return Outcome::Stop;
}

void SectionParser::logMessage(const QString& code, const QString& text) {
    ws_.msglog.add(code, text, {}, errorDate());
}

void SectionParser::showOpeningBalanceCount() {
    if (openingBalances_ <= 1) return;
    w_.dialogs().message(warning(QStringLiteral("Possible ERROR.\n\n"
                                                "%1 Opening Balance records found in this file\n\n"
                                                "You can resolve this problem in the next screen\n"
                                                "Select an extra Opening Balance record and click the Edit button\n"
                                                "Options to deal with the Extra records will be offered")
                                     .arg(openingBalances_, 10)));
}

}  // namespace

int noninvestaccs(ImportSession& w, int headerRow, const TransactionTarget& target) {
    if (!w.qifdata()) return headerRow;
    return SectionParser(w, target).run(headerRow);
}
