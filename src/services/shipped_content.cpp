#include "services/shipped_content.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>

#include "data/caption_store.h"
#include "data/flag_store.h"
#include "data/message_store.h"
#include "data/tallivar_error.h"

namespace {

constexpr int OtherLanguage = 1;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The tab-separated fields of each line but comments and blank lines; every line must have
// `fields` of them.
std::vector<QStringList> rowsOf(const QString& path, int fields) {
    std::vector<QStringList> rows;
    const QStringList lines = QString::fromUtf8(contentOf(path)).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].endsWith(QLatin1Char('\r')) ? lines[i].chopped(1) : lines[i];
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList row = line.split(QLatin1Char('\t'));
        if (row.size() != fields)
            throw TallivarError(ErrorNumber::TableCorrupted,
                                QStringLiteral("%1, line %2: %3 fields where %4 belong").arg(path).arg(i + 1).arg(row.size()).arg(fields));
        rows.push_back(row);
    }
    return rows;
}

int loadCaptions(const QString& programFolder, const QString& path) {
    CaptionStore store(programFolder);
    if (!QFile::exists(path) || !store.isEmpty()) return 0;
    std::vector<CaptionRecord> records;
    for (const QStringList& f : rowsOf(path, 6))
        records.push_back({f[0], f[1], f[2], f[3], f[4], f[5] == QLatin1String("1"), OtherLanguage});
    store.add(records);
    return static_cast<int>(records.size());
}

int loadLanguages(const QString& programFolder, const QString& path) {
    MessageStore store(programFolder);
    if (!QFile::exists(path) || store.hasLanguages()) return 0;
    const std::vector<QStringList> rows = rowsOf(path, 2);
    for (const QStringList& f : rows) store.addLanguage(f[0].toInt(), f[1]);
    return static_cast<int>(rows.size());
}

// flags/1-english.png is flag 1.
int loadFlags(const QString& programFolder, const QString& folder) {
    const FlagStore store(programFolder);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (files.isEmpty() || !store.isEmpty()) return 0;
    int loaded = 0;
    for (const QString& name : files) {
        bool numbered = false;
        const int flagno = name.section(QLatin1Char('-'), 0, 0).toInt(&numbered);
        if (!numbered) continue;
        store.add(flagno, contentOf(QDir(folder).filePath(name)));
        ++loaded;
    }
    return loaded;
}

}  // namespace

ShippedContent loadShippedContent(const QString& programFolder, const QString& dataFolder) {
    ShippedContent loaded;
    if (dataFolder.isEmpty()) return loaded;
    const QDir data(dataFolder);
    loaded.captions = loadCaptions(programFolder, data.filePath(QStringLiteral("captions.tsv")));
    loaded.languages = loadLanguages(programFolder, data.filePath(QStringLiteral("languages.tsv")));
    loaded.flags = loadFlags(programFolder, data.filePath(QStringLiteral("flags")));
    return loaded;
}
