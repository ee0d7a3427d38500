#include "import/transactions/transaction_parser.h"
#include "import/field_widths.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/transfer_accounts.h"
#include "data/utf8_arena.h"
#include "import/import_run.h"
#include "import/intake/numeric_text.h"
#include "import/reference/account_scan.h"
#include "import/reference/class_text.h"
#include "import/transactions/byte_keyed_map.h"

namespace {

constexpr QChar Euro(0x20AC);
constexpr int ErrorDateWidth = 12;
constexpr int PaidtoWidth = 100;
constexpr int CheqnoWidth = 7;
constexpr int SpentonWidth = 30;

// The texts the parser stages most, as the UTF-8 bytes it stages.
constexpr char UndefinedUtf8[] = "Undefined";
constexpr char DebitUtf8[] = "D";
constexpr char CreditUtf8[] = "C";
constexpr char UnreconciledUtf8[] = "U";
constexpr char ReconciledUtf8[] = "X";
QByteArrayView bytesOf(const char* text) {
    return QByteArrayView(text, static_cast<qsizetype>(std::strlen(text)));
}

enum class Outcome { Go, Stop };

struct ResolvedCategory {
    int catno = 0;
    QByteArray catcd;  // UTF-8, padded to 32 as make32 leaves a code
};

// What a category line (L or S) sets, in the order it sets it: the transfer coding with its
// memo and account, the class, the category. A line that sets only these, and logs nothing,
// sets the same again wherever it stands, so it is read once and replayed after.
struct CategoryLineEffect {
    bool transfer = false;      // the line names an account
    bool accountAlone = false;  // [Account] and nothing else: an opening balance is no transfer
    std::optional<int> xferfrom;
    QByteArray memo;  // "Transfer: ACCOUNT", cut to spenton's width
    std::optional<int> tagnum;
    std::optional<ResolvedCategory> category;
};

// What a D value converted to.
struct ConvertedDateBytes {
    QDate date;
    QByteArray cdate;  // UTF-8; empty in SA mode
};

// Whether every byte is ASCII, eight at a time.
bool isAscii(QByteArrayView bytes) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    std::uint64_t any = 0;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t session;
        std::memcpy(&session, p, 8);
        any |= session;
    }
    for (; left > 0; ++p, --left) any |= static_cast<unsigned char>(*p);
    return (any & HighBits) == 0;
}

// A field's value: its bytes after the flag, trailing ASCII blanks dropped. A value with a
// byte beyond ASCII is read as text, as it always was; `text` holds it already when the whole
// line had to be read as text.
struct FieldValue {
    QByteArrayView bytes;
    const QString* text = nullptr;

    bool ascii() const { return !text && isAscii(bytes); }
};

bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Flags whose lines carry something the parser keeps; every other line is passed over unread.
bool isReadFlag(char c) {
    switch (c) {
        case 'D':
        case 'T':
        case 'U':
        case '$':
        case 'P':
        case 'N':
        case 'M':
        case 'E':
        case 'C':
        case 'L':
        case 'S':
            return true;
        default:
            return false;
    }
}

// The form a text is staged and stored in: without the spaces that a cut to its field's width
// leaves at its end. Codes keep their padding: posting writes them without it.
QByteArrayView withoutTrailingSpaces(QByteArrayView text) {
    while (!text.isEmpty() && text.back() == ' ') text.chop(1);
    return text;
}

QByteArray storedText(const QString& text) {
    QByteArray utf8 = Utf8Arena::encoded(text);
    utf8.truncate(withoutTrailingSpaces(utf8).size());
    return utf8;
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

// An ASCII payee that opens with OPENING BALANCE in any case.
bool opensWithOpeningBalance(QByteArrayView ascii) {
    static constexpr char Mark[] = "OPENING BALANCE";
    constexpr qsizetype n = sizeof(Mark) - 1;
    if (ascii.size() < n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = ascii[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != Mark[i]) return false;
    }
    return true;
}

class SectionParser {
public:
    SectionParser(ImportRun& session, const TransactionTarget& target)
        : session_(session),
          ws_(session.workspace()),
          lines_(*session.qifdata()),
          target_(target),
          uncodCatcd_(Utf8Arena::encoded(session.props().UNCODcatcd)),
          xferCatcd_(Utf8Arena::encoded(session.props().xfercatcd)) {}

    int run(int headerRow);
    // A name or code too long for its table stopped the parse.
    bool stoppedFatally() const { return fatal_; }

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
    void logUnbalancedSplits();
    void stageWritten();

    // Field lines.
    Outcome readLine(int row);
    QStringView decoded(QByteArrayView utf8);
    QStringView textOf(const FieldValue& value);
    QByteArrayView cut(const FieldValue& value, int width) { return cut(value, width, value.ascii()); }
    QByteArrayView cut(const FieldValue& value, int width, bool ascii);
    Outcome readField(char16_t flag, const FieldValue& value, int row);
    void readDate(const FieldValue& value);
    void readTransactionAmount(const FieldValue& value, int row);
    void readSplitAmount(const FieldValue& value, int row);
    void logInvalidAmount(int row);
    void readPayee(const FieldValue& value);
    QByteArrayView readCleared(const FieldValue& value);

    // Category lines.
    Outcome readCategoryLine(const FieldValue& value, int row);
    Outcome resolveCategoryLine(QString value, int row, CategoryLineEffect& effect);
    void apply(const CategoryLineEffect& effect, bool kept);
    Outcome readTransfer(QString& value, bool& transferLine, CategoryLineEffect& effect);
    std::optional<int> transferAccount(const QString& name);
    Outcome readClass(QString& value, int row, CategoryLineEffect& effect);
    Outcome readCategory(const QString& value, bool transferLine, CategoryLineEffect& effect);
    std::optional<QString> code32(const QString& level);
    Outcome categoryNotFound(const QString& code, const QString& detail, const QString& detail2);

    void logMessage(const QString& code, const QString& text);
    QString errorDate() const;
    void showOpeningBalanceCount();

    ImportRun& session_;
    StagingWorkspace& ws_;
    const QifLines& lines_;
    const TransactionTarget target_;
    const QByteArray uncodCatcd_;
    const QByteArray xferCatcd_;
    bool fatal_ = false;
    QStringDecoder fromUtf8_{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    QVarLengthArray<QChar, 512> lineBuffer_;
    QString lineText_;  // the value of a line read as text
    // The texts of one transaction that are not views of its lines or of the kept values below.
    Utf8Arena utf8_;

    // The section.
    int nextTransno_ = 1;
    int openingBalances_ = 0;
    std::string lastDBytes_;  // the last D value, for dating errors
    QString lastDText_;       // the same when its line was read as text
    bool lastDIsText_ = false;
    std::optional<QHash<QString, int>> accountsByName_;
    QHash<QString, ResolvedCategory> resolved_;       // category texts already found among the staged ones
    ByteKeyedMap<CategoryLineEffect> categoryLines_;  // whole category lines already read
    ByteKeyedMap<ConvertedDateBytes> dates_;          // D values already converted

    // The transaction. Its texts are UTF-8 views, of its lines (which nothing changes while the
    // parse runs), of the values kept above or of utf8_, that last until it is staged.
    bool open_ = false;       // a line of it has been read since the last "^"
    bool hasFields_ = false;  // one of those lines was a field the parser reads
    int firstRow_ = 0;
    int transno_ = 0;
    // Its rows as written so far; they are staged when it ends, its plus/minus flag known.
    struct WrittenElement {
        NewElt row;                    // a split's amount as written until the transaction's type is known
        bool writtenPositive = false;  // its $ line was written without a minus
    };
    std::optional<NewTran> written_;
    std::vector<WrittenElement> writtenElements_;
    bool inSplits_ = false;
    int eltno_ = 0;
    QByteArrayView paidto_;
    QDate cheqdt_;
    QByteArrayView cdate_;
    Money amount_;
    bool amountFromT_ = false;  // a T line has set amount_
    QByteArrayView xType_;
    QByteArrayView cheqno_;
    QByteArrayView cleared_;
    bool opngbal_ = false;
    bool transfer_ = false;
    int xferfrom_ = 0;
    QByteArrayView memo_ = bytesOf(UndefinedUtf8);  // already cut to the width of spenton

    // The element.
    int catno_ = 0;
    QByteArrayView catcd_;
    int tagnum_ = 0;
    Money splitAmount_;  // signed as written
    bool splitWrittenPositive_ = false;
};

int SectionParser::run(int headerRow) {
    const int n = lines_.rowCount();
    // A second section of the same parse must not take the numbers of the first.
    nextTransno_ = std::max(session_.bookkeeping().highestTransnoEverUsed(), ws_.staged.highestTransno()) + 1;

    int row = lines_.nextLive(headerRow + 1);
    if (row > n) {
        session_.dialogs().message(warning(QStringLiteral("Error NONINV01: EOF encountered")));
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
            session_.dialogs().progress(ReadingTransactions, row, n);
            nextReport = row + ParseProgressEveryRows;
        }
        if (readLine(row) == Outcome::Stop) {
            stageWritten();
            return row;
        }
        if (!open_) firstRow_ = lines_.nextLive(row + 1);
    }
    // A transaction cut off by the end of its section still holds money: close it as its "^" would.
    // Lines without a field (the end-of-file mark 0x1A of DOS-era exporters, an address) after
    // the last "^" are no transaction, as a record of them is none.
    cursor.at(lastRead);
    if (open_ && hasFields_) endTransaction();
    showOpeningBalanceCount();
    return row <= n ? row - 1 : lastRead;
}

Outcome SectionParser::readLine(int row) {
    const char first = lines_.firstByte(row);
    if (first == '^') {
        // A record without a field (a "^" doubled, or after lines the parser does not read) holds
        // no date and no money: it is no transaction.
        if (hasFields_)
            endTransaction();
        else
            resetTransaction();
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
        lineText_ = line.mid(1);
        return readField(line.at(0).unicode(), FieldValue{{}, &lineText_}, row);
    }
    if (!isReadFlag(flag)) return Outcome::Go;
    // The blanks QChar::isSpace() finds among ASCII; a value that ends in another one is read as
    // text, which drops it too.
    QByteArrayView value = bytes.sliced(i + 1);
    while (!value.isEmpty() && isAsciiBlank(value.back())) value.chop(1);
    return readField(static_cast<char16_t>(flag), FieldValue{value, nullptr}, row);
}

// The value is decoded into memory the parser keeps: most values are read, not kept. Most are
// ASCII, whose bytes are their characters. A byte-order mark that starts the value is dropped,
// as QString::fromUtf8 drops it.
QStringView SectionParser::decoded(QByteArrayView utf8) {
    lineBuffer_.resize(fromUtf8_.requiredSpace(utf8.size()));
    QChar* out = lineBuffer_.data();
    qsizetype i = 0;
    for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) out[i] = QLatin1Char(utf8[i]);
    if (i == utf8.size()) return QStringView(out, i);
    const QChar* end = fromUtf8_.appendToBuffer(out, utf8);
    return QStringView(out, end - out);
}

// The value as text, trailing blanks dropped; valid until the next value is decoded.
QStringView SectionParser::textOf(const FieldValue& value) {
    if (value.text) return *value.text;
    return trimmedRight(decoded(value.bytes));
}

// The value cut to `width` characters, as UTF-8 that lasts until the transaction is staged.
QByteArrayView SectionParser::cut(const FieldValue& value, int width, bool ascii) {
    if (ascii)
        return withoutTrailingSpaces(value.bytes.first(std::min<qsizetype>(value.bytes.size(), width)));
    return withoutTrailingSpaces(utf8_.copy(textOf(value).left(width)));
}

// The transaction row is written when its header part ends: at its first S line, or at its "^"
// when it has no splits, in which case its one element is written too.
void SectionParser::endHeaderPart(bool unsplit) {
    writeTransactionRow();
    if (unsplit) {
        writeElementRow(amount_, false);
        resetElement();
    }
    memo_ = bytesOf(UndefinedUtf8);
}

void SectionParser::endTransaction() {
    if (!inSplits_) {
        endHeaderPart(true);
    } else {
        writeElementRow(splitAmount_, splitWrittenPositive_);
        memo_ = bytesOf(UndefinedUtf8);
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
    memo_ = bytesOf(UndefinedUtf8);
    tagnum_ = 0;
    // Each split is a transfer only when its own line names the account.
    transfer_ = false;
    xferfrom_ = 0;
    splitAmount_ = Money();
    splitWrittenPositive_ = false;
}

void SectionParser::resetTransaction() {
    open_ = false;
    hasFields_ = false;
    inSplits_ = false;
    eltno_ = 0;
    paidto_ = {};
    cheqdt_ = QDate();
    cdate_ = {};
    amount_ = Money();
    amountFromT_ = false;
    xType_ = {};
    cheqno_ = {};
    cleared_ = {};
    opngbal_ = false;
    transfer_ = false;
    xferfrom_ = 0;
    memo_ = bytesOf(UndefinedUtf8);
    splitAmount_ = Money();
    splitWrittenPositive_ = false;
    resetElement();
}

void SectionParser::resetElement() {
    catno_ = session_.props().UNCODcatno;
    catcd_ = uncodCatcd_;
    tagnum_ = 0;
}

// The row takes the memo and the transfer in force when the header part ends; the transaction's
// own fields are filled when it is staged (completeWritten).
void SectionParser::writeTransactionRow() {
    transno_ = nextTransno_++;
    NewTran& t = written_.emplace();
    t.transno = transno_;
    t.spenton = memo_;
    t.xferfrom = xferfrom_;
    t.beginrec = firstRow_;
    t.transferec = transfer_;
}

void SectionParser::writeElementRow(Money amount, bool writtenPositive) {
    ++eltno_;
    WrittenElement& session = writtenElements_.emplace_back();
    session.writtenPositive = writtenPositive;
    NewElt& e = session.row;
    e.transno = transno_;
    e.eltno = eltno_;
    e.catno = catno_;
    e.catcd = catcd_;
    e.xferfrom = xferfrom_;
    e.tagnum = tagnum_;
    e.AMOUNT = amount;
    e.spenton = memo_;
    e.transferec = transfer_;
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
    const bool debitSplits = inSplits_ && xType_ == bytesOf(DebitUtf8);
    for (WrittenElement& session : writtenElements_) {
        session.row.cheqno = cheqno_;
        session.row.paidto = paidto_;
        session.row.opngbalrec = opngbal_;
        if (!debitSplits) continue;
        session.row.AMOUNT = -session.row.AMOUNT;
        if (session.writtenPositive) t.plusminus = true;
    }
    if (inSplits_) logUnbalancedSplits();
}

// Splits that do not add up to the transaction leave the difference in no category; the import
// goes on, and the message log says which transaction to look at.
void SectionParser::logUnbalancedSplits() {
    Money total;
    for (const WrittenElement& w : writtenElements_) total += w.row.AMOUNT;
    if (total == amount_) return;
    ws_.msglog.add(QStringLiteral("SPLITSUM"),
                   QStringLiteral("Splits add up to %1, the transaction amount is %2")
                       .arg(total.toString(), amount_.toString()),
                   QStringLiteral("Payee: ") + QString::fromUtf8(paidto_.data(), paidto_.size()).left(100),
                   errorDate());
}

// The transaction row first, then its elements, each followed by its tag; then the texts the
// transaction kept for itself are let go.
void SectionParser::stageWritten() {
    if (!written_) return;
    completeWritten();
    ws_.staged.add(*written_);
    for (const WrittenElement& session : writtenElements_) {
        const NewElt& e = session.row;
        ws_.staged.add(e);
        if (e.tagnum != 0) ws_.staged.add(NewTag{e.transno, e.eltno, e.tagnum});
    }
    written_.reset();
    writtenElements_.clear();
    utf8_.reset();
}

Outcome SectionParser::readField(char16_t flag, const FieldValue& value, int row) {
    if (flag == Euro.unicode() || (flag < 0x80 && isReadFlag(static_cast<char>(flag)))) hasFields_ = true;
    switch (flag) {
        case 'D':
            readDate(value);
            break;
        case 'T':
            readTransactionAmount(value, row);
            amountFromT_ = true;
            break;
        case 'U':
            // The amount of an exporter that writes no T line; beside a T line, T is the amount.
            if (!amountFromT_) readTransactionAmount(value, row);
            break;
        case '$':
            readSplitAmount(value, row);
            break;
        case 'P':
            readPayee(value);
            break;
        case 'N':
            cheqno_ = cut(value, CheqnoWidth);
            break;
        case 'M':
        case 'E':
            memo_ = cut(value, SpentonWidth);
            break;
        case 'C':
            cleared_ = readCleared(value);
            break;
        case 'L':
        case 'S':
            return readCategoryLine(value, row);
        default:
            if (flag == Euro.unicode()) readSplitAmount(value, row);
            break;
    }
    return Outcome::Go;
}

// A date that does not convert leaves the transaction without a date; the error row blocks the
// import, so no transaction is ever posted under another line's date. Most D values repeat those
// before them, so each is converted once.
void SectionParser::readDate(const FieldValue& value) {
    lastDIsText_ = value.text != nullptr;
    if (lastDIsText_)
        lastDText_ = *value.text;
    else
        lastDBytes_.assign(value.bytes.data(), static_cast<std::size_t>(value.bytes.size()));
    if (!value.text)
        if (const ConvertedDateBytes* known = dates_.find(value.bytes)) {
            cheqdt_ = known->date;
            cdate_ = known->cdate;
            return;
        }
    const QString text = textOf(value).toString();
    const ConvertedDate d = convertDate(text, target_.dateMode);
    if (!d.ok()) {
        cheqdt_ = QDate();
        cdate_ = {};
        logInvalidDate(ws_.wkerrlog, text);
        return;
    }
    cheqdt_ = d.date;
    const QString cdate = target_.dateMode == DateMode::SA ? QString() : d.text;
    if (value.text) {
        cdate_ = utf8_.copy(QStringView(cdate));
        return;
    }
    cdate_ = dates_.insert(value.bytes, {d.date, Utf8Arena::encoded(cdate)}).cdate;
}

// T, or U where an exporter writes no T line, is the transaction's amount.
// An amount that cannot be read whole is taken as 0 and logged: the error row blocks the import,
// so no part of a number is ever posted.
void SectionParser::readTransactionAmount(const FieldValue& field, int row) {
    std::optional<WrittenAmount> amount;
    bool minus = false;
    if (field.ascii()) {
        const QLatin1StringView value(field.bytes.data(), field.bytes.size());
        amount = transactionAmount(value);
        minus = !amount && field.bytes.contains('-');
    } else {
        const QStringView value = textOf(field);
        amount = transactionAmount(value);
        minus = !amount && value.contains(QLatin1Char('-'));
    }
    if (!amount) logInvalidAmount(row);
    xType_ = (amount ? amount->negative : minus) ? bytesOf(DebitUtf8) : bytesOf(CreditUtf8);
    amount_ = amount ? amount->size : Money();
}

void SectionParser::readSplitAmount(const FieldValue& field, int row) {
    const std::optional<WrittenAmount> amount =
        field.ascii() ? transactionAmount(QLatin1StringView(field.bytes.data(), field.bytes.size()))
                      : transactionAmount(textOf(field));
    if (!amount) logInvalidAmount(row);
    splitAmount_ = !amount ? Money() : amount->negative ? -amount->size : amount->size;
    splitWrittenPositive_ = amount && !amount->negative;
}

void SectionParser::logInvalidAmount(int row) {
    ws_.wkerrlog.add(QStringLiteral("TransAMT1"), lines_.text(row),
                     QStringLiteral("Invalid amount on line %1 of the QIF file").arg(row), errorDate());
}

void SectionParser::readPayee(const FieldValue& field) {
    const bool ascii = field.ascii();
    paidto_ = cut(field, PaidtoWidth, ascii);
    bool opening = false;
    if (ascii) {
        opening = opensWithOpeningBalance(field.bytes);
    } else {
        // Only an o or an O upper-cases to the O the mark starts with.
        const QStringView value = textOf(field);
        const bool mayBeOpening =
            !value.isEmpty() && (value.at(0) == QLatin1Char('o') || value.at(0) == QLatin1Char('O'));
        opening = mayBeOpening && value.toString().toUpper().startsWith(QLatin1String("OPENING BALANCE"));
    }
    if (opening) {
        opngbal_ = true;
        ++openingBalances_;
    }
}

QByteArrayView SectionParser::readCleared(const FieldValue& field) {
    if (!field.ascii()) return utf8_.copy(QStringView(clearedStatus(textOf(field))));
    const QByteArrayView value = field.bytes;
    if (value.size() > 1) return bytesOf(UnreconciledUtf8);
    if (value == QByteArrayView("x")) return bytesOf(ReconciledUtf8);
    return value;
}

// A line is replayed only when reading it had no other effect: it logged nothing, created no
// account, and kept no class text for the main screen (which MS Money's classes do).
Outcome SectionParser::readCategoryLine(const FieldValue& field, int row) {
    if (!field.text)
        if (const CategoryLineEffect* known = categoryLines_.find(field.bytes)) {
            apply(*known, true);
            return Outcome::Go;
        }
    const int errors = ws_.wkerrlog.size(), messages = ws_.msglog.size();
    const int lastbankno = session_.props().counters.lastbankno;
    const QString value = textOf(field).toString();
    CategoryLineEffect effect;
    const Outcome outcome = resolveCategoryLine(value, row, effect);
    const bool replayable = outcome == Outcome::Go && !field.text && ws_.wkerrlog.size() == errors &&
                            ws_.msglog.size() == messages &&
                            session_.props().counters.lastbankno == lastbankno &&
                            !(target_.source == QifSource::MsMoney && value.contains(QLatin1Char('/')));
    if (replayable)
        apply(categoryLines_.insert(field.bytes, std::move(effect)), true);
    else
        apply(effect, false);
    return outcome;
}

Outcome SectionParser::resolveCategoryLine(QString value, int row, CategoryLineEffect& effect) {
    bool transferLine = false;
    if (readTransfer(value, transferLine, effect) == Outcome::Stop) return Outcome::Stop;
    if (transferLine && value.isEmpty()) return Outcome::Go;
    if (readClass(value, row, effect) == Outcome::Stop) return Outcome::Stop;
    return readCategory(value, transferLine, effect);
}

// Sets what the line sets. `kept`: the effect outlives the transaction, so its memo may be viewed.
void SectionParser::apply(const CategoryLineEffect& effect, bool kept) {
    if (effect.transfer) {
        catno_ = session_.props().xfercatno;
        catcd_ = xferCatcd_;
        transfer_ = true;
        memo_ = kept ? QByteArrayView(effect.memo) : utf8_.copy(QByteArrayView(effect.memo));
        if (effect.xferfrom) xferfrom_ = *effect.xferfrom;
        // An opening balance names its own account this way: it is no transfer.
        if (effect.accountAlone && opngbal_) transfer_ = false;
    }
    if (effect.tagnum) tagnum_ = *effect.tagnum;
    if (effect.category) {
        catno_ = effect.category->catno;
        catcd_ = effect.category->catcd;  // shared with the resolved categories, which stay
    }
}

Outcome SectionParser::readTransfer(QString& value, bool& transferLine, CategoryLineEffect& effect) {
    const qsizetype open = value.indexOf(QLatin1Char('['));
    const qsizetype close = value.indexOf(QLatin1Char(']'));
    if (open < 0 || close <= open) return Outcome::Go;
    transferLine = true;

    const QString name = value.mid(open + 1, close - open - 1).toUpper();
    if (name.trimmed().size() > fieldsize2) {
        showbigaccmsg(session_, name, errorDate());
        fatal_ = true;
        return Outcome::Stop;
    }
    effect.transfer = true;
    effect.memo = storedText((QStringLiteral("Transfer: ") + name).left(SpentonWidth));
    effect.xferfrom = transferAccount(name);

    const QString before = value.left(open);
    const QString after = value.mid(close + 1);
    const QString report =
        value + QStringLiteral(" ::: Please report this record type to ") + session_.host().supportSite;
    if (before.isEmpty() && after.isEmpty()) {
        effect.accountAlone = true;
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

// The account the transfer names, none when it is the target account. Accounts found only in a
// transfer are created at once, and stay whatever becomes of the import.
std::optional<int> SectionParser::transferAccount(const QString& name) {
    if (!accountsByName_) accountsByName_ = accountNumbersByName(session_.bookkeeping());
    const QString key = name.trimmed();
    const auto found = accountsByName_->constFind(key);
    if (found != accountsByName_->constEnd()) {
        if (*found != target_.bankno) return *found;
        return std::nullopt;
    }
    const int bankno = ++session_.props().counters.lastbankno;
    createTransferAccount(session_.bookkeeping(), bankno, key);
    accountsByName_->insert(key, bankno);
    return bankno;
}

Outcome SectionParser::readClass(QString& value, int row, CategoryLineEffect& effect) {
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash < 0) return Outcome::Go;
    QString cls = value.mid(slash + 1).trimmed();
    value.truncate(slash);
    if (cls.toUpper().contains(QLatin1String("_VATCODE_"))) return Outcome::Go;

    if (target_.source == QifSource::MsMoney) cls = makeclas1(cls, ws_.msglog, false, errorDate());
    const int length = static_cast<int>(cls.trimmed().size());
    if (length > fieldsize1) {
        session_.dialogs().message(
            warning(QStringLiteral("Cannot process this file. Do not attempt to Import\n\n"
                                   "Class: %1 - No of characters= %2\n\n"
                                   "Tallivar expects Class fields to be maximum 32 characters\n"
                                   "Please report this problem to %3")
                        .arg(cls, QString::number(length), session_.host().supportSite)));
        fatal_ = true;
        return Outcome::Stop;
    }
    const std::optional<int> found = ws_.findClass(cls);
    if (!found) {
        ws_.wkerrlog.add(QStringLiteral("TransCLS1"), lines_.text(row),
                         cls + QStringLiteral(" ==> CLASS Not found in QIFCLASSES"), errorDate());
        session_.dialogs().message(
            warning(QStringLiteral("Error detected. An unknown CLASS was found in the Transaction file\n\n"
                                   "Click the Show Errors button for more details")));
        return Outcome::Stop;
    }
    effect.tagnum = ws_.classRow(*found).tagnum;
    return Outcome::Go;
}

Outcome SectionParser::readCategory(const QString& value, bool transferLine, CategoryLineEffect& effect) {
    if (const auto known = resolved_.constFind(value); known != resolved_.constEnd()) {
        effect.category = *known;
        return Outcome::Go;
    }
    const ResolvedCategory uncoded{session_.props().UNCODcatno, uncodCatcd_};
    const QStringList levels = value.split(QLatin1Char(':'));
    if (levels.size() == 1 && value.trimmed().isEmpty()) {
        // A transfer that also names a class keeps its transfer coding.
        if (!transferLine) effect.category = uncoded;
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
            effect.category = uncoded;
            logMessage(QStringLiteral("EMPTYCAT"),
                       QStringLiteral("EMPTY CATEGORY ::: Will be allocated to the UNCODED account"));
            return Outcome::Go;
        }
        if (codes.size() == 2)
            return categoryNotFound(
                QStringLiteral("TransCAT2"),
                value + QStringLiteral("<>") + codes[0].trimmed() + QLatin1Char(':') + codes[1].trimmed(),
                QStringLiteral("Category not found in QIFCATS"));
        return categoryNotFound(QStringLiteral("TransCAT3"), codes.last().trimmed(),
                                QStringLiteral("This Transaction Category not found in QIFCATS"));
    }
    const ResolvedCategory category{ws_.categoryRow(*found).catno, Utf8Arena::encoded(codes.last())};
    resolved_.insert(value, category);
    effect.category = category;
    return Outcome::Go;
}

// The 32-character rule, its error row dated like every error of the parse.
std::optional<QString> SectionParser::code32(const QString& level) {
    Log errors;
    std::optional<QString> code = make32(level, errors);
    if (!code) fatal_ = true;
    for (const LogRow& r : errors.rows()) ws_.wkerrlog.add(r.code, r.detail, r.detail2, errorDate());
    return code;
}

Outcome SectionParser::categoryNotFound(const QString& code, const QString& detail, const QString& detail2) {
    ws_.wkerrlog.add(code, detail, detail2, errorDate());
    session_.dialogs().message(warning(
        QStringLiteral("Processing aborted. An unrecognised Category was found in the Transaction file\n\n"
                       "Click the Show Errors button for more details")));
    return Outcome::Stop;
}

void SectionParser::logMessage(const QString& code, const QString& text) {
    ws_.msglog.add(code, text, {}, errorDate());
}

// The last D value as its line read, cut to the width of an error's date.
QString SectionParser::errorDate() const {
    if (lastDIsText_) return lastDText_.left(ErrorDateWidth);
    const QString text = QString::fromUtf8(lastDBytes_.data(), static_cast<qsizetype>(lastDBytes_.size()));
    return trimmedRight(text).left(ErrorDateWidth).toString();
}

void SectionParser::showOpeningBalanceCount() {
    if (openingBalances_ <= 1) return;
    session_.dialogs().message(
        warning(QStringLiteral("Possible ERROR.\n\n"
                               "%1 Opening Balance records found in this file\n\n"
                               "You can resolve this problem in the next screen\n"
                               "Select an extra Opening Balance record and click the Edit button\n"
                               "Options to deal with the Extra records will be offered")
                    .arg(openingBalances_, 10)));
}

}  // namespace

LinesRead noninvestaccs(ImportRun& session, int headerRow, const TransactionTarget& target) {
    if (!session.qifdata()) return {headerRow};
    SectionParser parser(session, target);
    const int lastRow = parser.run(headerRow);
    return {lastRow, parser.stoppedFatally()};
}
