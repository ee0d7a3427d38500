#include "import/reference/msmoney_categories.h"

#include <QStringList>
#include <optional>

#include "core/dialogs.h"
#include "import/import_run.h"
#include "import/reference/class_text.h"

namespace {

constexpr int DateWidth = 12;
constexpr int DescriptionWidth = 60;

// Upper-casing lets "!Account" match as well as "!ACCOUNT".
bool isAccountListHeader(const QifLines& lines, int row) {
    return lines.text(row).trimmed().toUpper().startsWith(QLatin1String("!ACCOUNT"));
}

// The parts of one category line once its flag, transfer and class have been taken off.
struct CategoryLine {
    QString lineText;   // the value as read, for the log rows
    QString value;      // what is left for the category path
    QString classText;  // empty when the line names no class
    bool transfer = false;
};

// Returns nothing for a line that names no category and no class: a transfer alone.
std::optional<CategoryLine> splitCategoryLine(const QString& line) {
    CategoryLine c;
    c.lineText = line.trimmed().mid(1).trimmed();
    c.value = c.lineText;
    const qsizetype open = c.value.indexOf(QLatin1Char('['));
    // A "[" without a later "]" is no transfer; it stays part of the category text.
    if (open >= 0 && c.value.indexOf(QLatin1Char(']'), open + 1) > open) {
        c.transfer = true;
        if (open == 0) return std::nullopt;
        c.value = c.value.left(open);  // what follows the "]" is dropped
        if (c.value.isEmpty()) return std::nullopt;
    }
    const qsizetype slash = c.value.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        c.classText = c.value.mid(slash + 1).trimmed();
        c.value = c.value.left(slash);
    }
    c.value = c.value.trimmed();
    return c;
}

class MsMoneyDerivation {
public:
    explicit MsMoneyDerivation(ImportRun& session) : session_(session), ws_(session.workspace()) {}

    ScanResult run() {
        if (!scanLines()) return {ScanOutcome::Stopped};
        // Checked before numbering, so a scan with errors takes nothing from lastcatno. Classes
        // staged on the way have already taken their numbers from lasttagnum.
        if (!ws_.wkerrlog.isEmpty()) return {ScanOutcome::Errors};
        numberNewCategories();
        if (!linkParents()) return {ScanOutcome::Aborted};
        report();
        return {ScanOutcome::Clean, newCategories_, newClasses_};
    }

private:
    // Returns false when the 32-character rule stopped the scan.
    bool scanLines() {
        const QifLines& lines = *session_.qifdata();
        bool inAccountList = false;
        LogLineCursor cursor(ws_);
        for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
            cursor.at(row);
            const char flag = lines.firstByte(row);
            if (flag == '!') {
                inAccountList = isAccountListHeader(lines, row);
                continue;
            }
            if (inAccountList) continue;
            if (flag == 'D') {
                dateText_ = lines.text(row).trimmed().mid(1).trimmed();
                continue;
            }
            if (flag != 'L' && flag != 'S') continue;
            const QString text = lines.text(row);
            if (text.size() > 1 && text.at(1) == QLatin1Char('[')) continue;  // a plain transfer
            if (!readCategoryLine(text)) return false;
        }
        return true;
    }

    QString logDate() const { return dateText_.left(DateWidth); }

    bool readCategoryLine(const QString& text) {
        const std::optional<CategoryLine> line = splitCategoryLine(text);
        if (!line) return true;
        if (!line->classText.isEmpty()) stageClass(line->classText);
        if (line->value.isEmpty()) {
            // On a transfer the class was all that stood before the brackets.
            if (!line->transfer) {
                ws_.msglog.add(QStringLiteral("CAT blank"), line->lineText,
                               QStringLiteral("This transaction does not have a Category description"),
                               logDate());
            }
            return true;
        }
        if (line->transfer) {
            ws_.wkerrlog.add(QStringLiteral("Unknown Text"), line->lineText,
                             QStringLiteral("Unknown text found in a Transfer record"), logDate());
            return true;
        }
        return stagePath(line->value);
    }

    // Six levels is all the path key holds; a deeper path would be filed under its sixth level.
    bool tooDeep(const QStringList& levels) {
        // Tested on the raw levels before any code is checked, so a path of seven levels is logged
        // once and none of its levels is staged.
        if (levels.size() <= CategoryKey::Levels) return false;
        ws_.wkerrlog.add(QStringLiteral("CAT6"), levels.join(QLatin1Char(':')),
                         QStringLiteral("This category path has more than 6 levels"), logDate());
        return true;
    }

    void stageClass(const QString& classText) {
        const QString cleaned = makeclas1(classText, ws_.msglog, true, logDate());
        if (cleaned.trimmed().isEmpty() || ws_.findClass(cleaned)) return;
        int& lasttagnum = session_.props().counters.lasttagnum;
        ++lasttagnum;
        ws_.addClass({false, lasttagnum, cleaned, cleaned});
        ++newClasses_;
    }

    // Stages every level of the path from the second down, and a top-level code standing
    // alone; the parent of a path is staged, when missing, by the linking.
    bool stagePath(const QString& value) {
        QStringList levels = value.split(QLatin1Char(':'));
        if (tooDeep(levels)) return true;
        for (QString& level : levels) {
            const std::optional<QString> code = make32(level, ws_.wkerrlog);
            if (!code) return false;
            level = code->trimmed();
        }
        if (levels.size() == 1) {
            stageCategory(levels, QString());
            return true;
        }
        for (qsizetype depth = 2; depth <= levels.size(); ++depth)
            stageCategory(levels.first(depth), levels.at(depth - 2));
        return true;
    }

    void stageCategory(const QStringList& path, const QString& dadcd) {
        const QString key = CategoryKey::fromPath(path);
        // Transactions repeat their categories, so a known path is normal here and is skipped
        // without a log row.
        if (ws_.findCategory(key)) return;
        QifCat row;
        row.ucatcds = key;
        row.dadcd = dadcd;
        row.catcd = path.last();
        row.catde = path.last();
        row.inorex = QStringLiteral("E");
        ws_.addCategory(row);
        ++newCategories_;
    }

    // Rows numbered by an earlier run keep their numbers.
    void numberNewCategories() {
        ws_.wkdadrecs.clear();
        int& lastcatno = session_.props().counters.lastcatno;
        for (int recnum = 1; recnum <= static_cast<int>(ws_.qifcats.size()); ++recnum) {
            QifCat& row = ws_.categoryRow(recnum);
            if (row.existing || row.catno != 0) continue;
            row.catno = ++lastcatno;
            if (!row.dadcd.trimmed().isEmpty())
                ws_.wkdadrecs.push_back({row.ucatcds, row.dadcd, row.catcd, recnum});
        }
    }

    bool linkParents() {
        for (const WkDadRec& child : ws_.wkdadrecs) {
            const QString trimmedKey = child.ucatcds.trimmed();
            // The last occurrence is the child's own level, which matters when a code repeats
            // along the path: for "Auto:Auto" the first match would leave no parent key.
            const qsizetype own = trimmedKey.lastIndexOf(child.catcd.trimmed().toUpper());
            if (own < 0) return abort(1);
            const QString parentKey = CategoryKey::normalise(trimmedKey.left(own));
            const std::optional<int> found = ws_.findCategory(parentKey);
            // With lastcatno at 40 and only "Auto:Fuel" staged, the child has 41 and its missing
            // parent "Auto" takes 42, which becomes the child's dadno. A later "Auto:Tyres" finds
            // the same parent row.
            const int parentRow = found ? *found : stageTopLevelParent(parentKey);
            // Taken only after a missing parent has been staged, because adding a row may move the
            // others in memory and invalidate an earlier reference.
            const QifCat& parent = ws_.categoryRow(parentRow);
            if (parent.catcd.trimmed().toUpper() != child.dadcd.trimmed().toUpper()) return abort(3);
            ws_.categoryRow(child.recnum).dadno = parent.catno;
        }
        return true;
    }

    // A parent met only as the head of a path; it is not counted among the new categories.
    int stageTopLevelParent(const QString& key) {
        QifCat row;
        row.catno = ++session_.props().counters.lastcatno;
        row.ucatcds = key;
        row.catcd = key.left(CategoryKey::CodeWidth).trimmed();
        row.catde = key.left(DescriptionWidth).trimmed();
        row.inorex = QStringLiteral("E");
        return ws_.addCategory(row);
    }

    bool abort(int errorCode) {
        session_.dialogs().message(
            warning(QStringLiteral("Error Code %1: Processing aborted").arg(errorCode)));
        return false;
    }

    void report() {
        if (newCategories_ == 0) {
            session_.dialogs().message(
                warning(QStringLiteral("No NEW Category Records were found in the selected file")));
            return;
        }
        QStringList text = {
            QStringLiteral("Scan was successful"), QString(), QStringLiteral("Data has been staged"),
            QStringLiteral("%1 NEW category records are ready for import").arg(newCategories_)};
        if (newClasses_ > 0)
            text << QStringLiteral("%1 NEW Class records are ready for import").arg(newClasses_);
        text << QString() << QStringLiteral("Click the Import button to add your new Categories to Tallivar");
        if (newClasses_ > 0)
            text << QStringLiteral("-AND")
                 << QStringLiteral("Click the Import button to add your new Classes to Tallivar");
        session_.dialogs().message(
            {QStringLiteral("Information"), text.join(QLatin1Char('\n')), Icon::Information});
    }

    ImportRun& session_;
    StagingWorkspace& ws_;
    QString dateText_;
    int newCategories_ = 0;
    int newClasses_ = 0;
};

}  // namespace

ScanResult writemscats(ImportRun& s) {
    if (!s.qifdata()) return {ScanOutcome::Clean};
    return MsMoneyDerivation(s).run();
}
