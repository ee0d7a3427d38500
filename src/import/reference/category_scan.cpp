#include "import/reference/category_scan.h"

#include <QStringList>
#include <optional>

#include "core/dialogs.h"
#include "import/import_run.h"
#include "import/intake/numeric_text.h"

namespace {

constexpr int DescriptionWidth = 60;
constexpr int TaxMarkerWidth = 10;

QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

// The values of one record of the list. Every record starts afresh, so a record without a T or
// B line never takes the tax marker or budget of the record before it.
struct CategoryRecord {
    bool hasName = false;
    std::optional<int> row;  // the qifcats row of the record's full path
    bool hasFieldLine = false;
    QString lastValue;
    QString catde;
    QString taxrelated;
    QString inorex = QStringLiteral("E");
    Money budgetam;
};

// The levels of one N line, each passed through the 32-character rule only when first used,
// so that what was staged before a level too long to be a code stays staged.
class PathLevels {
public:
    PathLevels(QStringList raw, Log& errors) : raw_(std::move(raw)), errors_(errors) {}

    int count() const { return static_cast<int>(raw_.size()); }
    // Codes of levels 1..n (trimmed); empty when a level breaks the 32-character rule, which
    // stops the scan.
    std::optional<QStringList> upTo(int n) {
        while (codes_.size() < n) {
            const std::optional<QString> code = make32(raw_[codes_.size()], errors_);
            if (!code) return std::nullopt;
            codes_ << code->trimmed();
        }
        return codes_.mid(0, n);
    }
    // Level j (from 1), already taken by upTo().
    const QString& code(int j) const { return codes_[j - 1]; }
    QString pair(int j) const { return code(j - 1) + QLatin1Char(':') + code(j); }

private:
    QStringList raw_;
    QStringList codes_;
    Log& errors_;
};

class CategoryListScan {
public:
    explicit CategoryListScan(ImportRun& session) : session_(session), ws_(session.workspace()) {}

    ScanResult run(int headerRow);

private:
    // Where an N line left the record: its row, no row (the path was refused), or stop.
    enum class Placement { Placed, Refused, Stopped };

    void readLine(const QString& line, CategoryRecord& record, Placement& placement);
    void endRecord(const CategoryRecord& record);
    Placement placePath(const QString& path, std::optional<int>& row);
    Placement placeLevels(PathLevels& levels, std::optional<int>& row);
    int stage(const QStringList& codes);
    void logError(const QString& code, const QString& detail, const QString& detail2) {
        ws_.wkerrlog.add(code, detail, detail2);
    }
    void numberNewRows();
    bool linkNewRows();

    ImportRun& session_;
    StagingWorkspace& ws_;
    int newRows_ = 0;
};

ScanResult CategoryListScan::run(int headerRow) {
    const QifLines& lines = *session_.qifdata();
    CategoryRecord record;
    LogLineCursor cursor(ws_);
    for (int row = lines.nextLive(headerRow + 1); row <= lines.rowCount() && lines.firstByte(row) != '!';
         row = lines.nextLive(row + 1)) {
        cursor.at(row);
        if (lines.firstByte(row) == '^') {
            endRecord(record);
            record = CategoryRecord();
            continue;
        }
        Placement placement = Placement::Placed;
        readLine(lines.text(row), record, placement);
        if (placement == Placement::Stopped) return {ScanOutcome::Stopped};
    }

    if (!ws_.wkerrlog.isEmpty()) {
        session_.dialogs().message({QStringLiteral("WARNING"),
                                    QStringLiteral("Errors were found. Do NOT continue\n\n"
                                                   "Click the Show Errors button to Review Errors"),
                                    Icon::Information});
        return {ScanOutcome::Errors};
    }
    numberNewRows();
    if (!linkNewRows()) return {ScanOutcome::Aborted};

    if (newRows_ == 0) {
        session_.dialogs().message(
            warning(QStringLiteral("No NEW Category Records were found in the selected file")));
        return {ScanOutcome::Clean};
    }
    session_.dialogs().message(
        information(QStringLiteral("Scan was successful\n\nData has been staged\n"
                                   "%1 NEW category records are ready for import\n\n"
                                   "Click the Import button to add your new Categories to Tallivar")
                        .arg(newRows_)));
    return {ScanOutcome::Clean, newRows_};
}

void CategoryListScan::readLine(const QString& line, CategoryRecord& record, Placement& placement) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) return;
    const QChar letter = trimmed[0];
    const QString value = trimmed.mid(1);
    record.hasFieldLine = true;
    record.lastValue = value;
    switch (letter.unicode()) {
        case 'N':
            record.catde.clear();
            // An N line without a path names no category: the record is reported as one without N.
            if (value.trimmed().isEmpty()) break;
            record.hasName = true;
            placement = placePath(value, record.row);
            break;
        case 'D':
            record.catde = value.left(DescriptionWidth);
            break;
        case 'T':
            record.taxrelated = value.left(TaxMarkerWidth);
            break;
        case 'I':
            record.inorex = QStringLiteral("I");
            break;
        case 'E':
            record.inorex = QStringLiteral("E");
            break;
        case 'B':
            record.budgetam = amountValue(value);
            break;
        default:
            break;
    }
}

void CategoryListScan::endRecord(const CategoryRecord& record) {
    if (!record.hasName) {
        const QString found = record.hasFieldLine ? record.lastValue : QStringLiteral("Data not found");
        session_.dialogs().message(warning(QStringLiteral("Category not found for this record\n\n") + found));
        return;
    }
    if (!record.row) return;
    QifCat& cat = ws_.categoryRow(*record.row);
    if (cat.existing) return;  // a category of the database is never changed by the file
    cat.catde = record.catde;
    cat.taxrelated = record.taxrelated;
    cat.inorex = record.inorex;
    cat.budgetam = record.budgetam;
}

CategoryListScan::Placement CategoryListScan::placePath(const QString& path, std::optional<int>& row) {
    row.reset();
    const QStringList raw = path.split(QLatin1Char(':'));
    // Six levels is all the path key holds; a deeper path could not be found again.
    if (raw.size() > CategoryKey::Levels) {
        logError(QStringLiteral("CAT6"), path, QStringLiteral("This category path has more than 6 levels"));
        return Placement::Refused;
    }
    PathLevels levels(raw, ws_.wkerrlog);
    return placeLevels(levels, row);
}

CategoryListScan::Placement CategoryListScan::placeLevels(PathLevels& levels, std::optional<int>& row) {
    const int k = levels.count();
    if (k >= 3) {
        const auto pair = levels.upTo(2);
        if (!pair) return Placement::Stopped;
        if (!ws_.findCategory(CategoryKey::fromPath(*pair))) {
            logError(
                QStringLiteral("CAT3"), levels.pair(2),
                QStringLiteral(
                    "This first Code Pair element  of 3 level Code Combination did NOT exist in QIFCATS"));
            stage(*pair);
        }
        for (int j = 3; j < k; ++j) {
            const auto inner = levels.upTo(j);
            if (!inner) return Placement::Stopped;
            if (!ws_.findCategory(CategoryKey::fromPath(*inner))) {
                logError(QStringLiteral("CAT4"), levels.pair(j),
                         QStringLiteral("This code pair did not exist in QIFCATS"));
                stage(*inner);
            }
        }
    }
    const auto codes = levels.upTo(k);
    if (!codes) return Placement::Stopped;
    const std::optional<int> found = ws_.findCategory(CategoryKey::fromPath(*codes));
    if (!found) {
        row = stage(*codes);
        return Placement::Placed;
    }
    row = found;
    if (ws_.categoryRow(*found).existing) return Placement::Placed;
    switch (k) {
        case 1:
            logError(QStringLiteral("CAT1"), levels.code(1),
                     QStringLiteral("This TOP LEVEL code already exists in QIFCATS"));
            break;
        case 2:
            logError(QStringLiteral("CAT2"), levels.pair(2),
                     QStringLiteral("This 2nd level Code Combination already exists in QIFCATS"));
            break;
        default:
            logError(QStringLiteral("CAT5"), levels.pair(k),
                     QStringLiteral("4. This code pair already exists"));
            break;
    }
    return Placement::Placed;
}

// Stages the last level of codes as a new category under the level before it.
int CategoryListScan::stage(const QStringList& codes) {
    QifCat cat;
    cat.existing = false;
    cat.ucatcds = CategoryKey::fromPath(codes);
    cat.catcd = codes.last();
    if (codes.size() > 1) cat.dadcd = codes[codes.size() - 2];
    ++newRows_;
    return ws_.addCategory(cat);
}

// New rows take the numbers after the highest in use, in the order of the staged table; each
// with a parent is noted for linking.
void CategoryListScan::numberNewRows() {
    ws_.wkdadrecs.clear();
    int& last = session_.props().counters.lastcatno;
    for (int r = 1; r <= static_cast<int>(ws_.qifcats.size()); ++r) {
        QifCat& cat = ws_.categoryRow(r);
        if (cat.existing) continue;
        cat.catno = ++last;
        if (!cat.dadcd.trimmed().isEmpty()) ws_.wkdadrecs.push_back({cat.ucatcds, cat.dadcd, cat.catcd, r});
    }
}

// Gives each noted row its parent's number. The parent is found by the row's key without its
// own last level, so a child listed before its parent is linked all the same.
bool CategoryListScan::linkNewRows() {
    auto abort = [this](int code) {
        session_.dialogs().message(warning(QStringLiteral("Error Code %1: Processing aborted").arg(code)));
        return false;
    };
    for (const WkDadRec& rec : ws_.wkdadrecs) {
        const QString key = trimmedRight(rec.ucatcds);
        const QString code = rec.catcd.trimmed().toUpper();
        const qsizetype at = code.isEmpty() ? -1 : key.lastIndexOf(code);
        if (at < 0) return abort(1);
        const std::optional<int> parent = ws_.findCategory(CategoryKey::normalise(key.left(at)));
        if (!parent) return abort(2);
        const QifCat& dad = ws_.categoryRow(*parent);
        if (dad.catcd.trimmed().toUpper() != rec.dadcd.trimmed().toUpper()) return abort(3);
        ws_.categoryRow(rec.recnum).dadno = dad.catno;
    }
    return true;
}

}  // namespace

ScanResult writecats(ImportRun& s, int headerRow) { return CategoryListScan(s).run(headerRow); }
