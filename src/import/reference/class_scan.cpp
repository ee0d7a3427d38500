#include "import/reference/class_scan.h"
#include "import/field_widths.h"

#include <optional>

#include "core/dialogs.h"
#include "import/import_run.h"

namespace {

constexpr int ClassWidth = fieldsize1;

// What the lines of one record (up to its "^") have said so far.
struct ClassRecord {
    // Set even for a code that is then refused, so that endRecord() does not also report the
    // record as having no class.
    bool hasCode = false;
    std::optional<int> newRow;  // the staged row the record created; an existing class is never changed
    QString description;
    std::optional<QString> lastValue;  // value of the record's last field line
};

class ClassListScan {
public:
    explicit ClassListScan(ImportRun& session) : session_(session), ws_(session.workspace()) {}

    ScanResult run(int headerRow) {
        const QifLines& lines = *session_.qifdata();
        LogLineCursor cursor(ws_);
        for (int row = lines.nextLive(headerRow + 1); row <= lines.rowCount() && lines.firstByte(row) != '!';
             row = lines.nextLive(row + 1)) {
            cursor.at(row);
            if (!readLine(lines.text(row).trimmed())) return classErrorReport();
        }
        if (classErrors_ > 0) return classErrorReport();
        return successReport();
    }

private:
    // Returns false when the scan must end at once.
    bool readLine(const QString& line) {
        if (line.startsWith(QLatin1Char('^'))) {
            endRecord();
            return true;
        }
        // An empty line gives a null QChar, which matches no field letter; front() must not be
        // called on an empty string.
        const QChar letter = line.isEmpty() ? QChar() : line.front();
        const QString value = line.mid(1);
        record_.lastValue = value;
        if (letter == QLatin1Char('N')) return readCode(value.trimmed());
        if (letter == QLatin1Char('D')) record_.description = value.trimmed();
        return true;
    }

    void endRecord() {
        if (!record_.hasCode) {
            session_.dialogs().message(warning(QStringLiteral("Class not found for this record\n\n") +
                                               record_.lastValue.value_or(QStringLiteral("Data not found"))));
        } else if (record_.newRow) {
            ws_.classRow(*record_.newRow).tagde = record_.description.left(fieldsize2);
        }
        record_ = ClassRecord();
    }

    // Returns false when the code ends the scan at once.
    bool readCode(const QString& code) {
        record_.description.clear();
        // An N line without a code names no class: the record is reported as one without N line.
        if (code.isEmpty()) return true;
        record_.hasCode = true;
        if (code.contains(QLatin1Char(':'))) {
            refuse(QStringLiteral("CLS1"), code,
                   QStringLiteral("This Class has unexpected Colons in QIF file"));
            return false;
        }
        // The staged code holds 32 characters and transactions could never name a longer one.
        if (code.size() > ClassWidth) {
            refuse(QStringLiteral("CLS3"), code,
                   QStringLiteral("This class code has %1 characters<> Max of 32 characters expected")
                       .arg(code.size()));
            return true;
        }
        if (const std::optional<int> found = ws_.findClass(code)) {
            if (!ws_.classRow(*found).existing) {
                refuse(QStringLiteral("CLS2"), code,
                       QStringLiteral("This Class already exists in QIFCLASSES"));
                return true;
            }
            return true;
        }
        int& lasttagnum = session_.props().counters.lasttagnum;
        ++lasttagnum;
        record_.newRow = ws_.addClass({false, lasttagnum, code, QString()});
        ++newClasses_;
        return true;
    }

    void refuse(const QString& errcode, const QString& code, const QString& why) {
        ++classErrors_;
        ws_.wkerrlog.add(errcode, code, why);
    }

    ScanResult classErrorReport() {
        session_.dialogs().message({QStringLiteral("WARNING"),
                                    QStringLiteral("Class Errors were found. Do NOT continue\n\n"
                                                   "Click the Show Errors button to Review Errors"),
                                    Icon::Information});
        return {ScanOutcome::Errors};
    }

    ScanResult successReport() {
        if (newClasses_ == 0) {
            session_.dialogs().message(
                warning(QStringLiteral("No NEW CLASS Records were found in the selected file")));
            return {ScanOutcome::Clean};
        }
        session_.dialogs().message(
            {QStringLiteral("Information"),
             QStringLiteral("Scan was successful\n\nData has been staged\n%1"
                            " NEW Class records are ready for import\n\n"
                            "Click the Import button to add your new Classes to Tallivar")
                 .arg(newClasses_),
             Icon::Information});
        return {ScanOutcome::Clean, 0, newClasses_};
    }

    ImportRun& session_;
    StagingWorkspace& ws_;
    ClassRecord record_;
    int classErrors_ = 0;
    int newClasses_ = 0;
};

}  // namespace

ScanResult writeclass(ImportRun& s, int headerRow) { return ClassListScan(s).run(headerRow); }
