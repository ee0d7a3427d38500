#include "services/shipped_content.h"

#include "core/version.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>

#include "data/caption_store.h"
#include "data/database.h"
#include "data/flag_store.h"
#include "data/message_store.h"
#include "data/tallivar_error.h"

namespace {

constexpr int OtherLanguage = 1;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TallivarError(ErrorNumber::FileMissing,
                            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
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
                                QStringLiteral("%1, line %2: %3 fields where %4 belong")
                                    .arg(path)
                                    .arg(i + 1)
                                    .arg(row.size())
                                    .arg(fields));
        rows.push_back(row);
    }
    return rows;
}

// What of the shipped content the program folder still lacks, and the files that bring it.
struct Wanted {
    QString captions;       // captions.tsv, when captions is empty
    QString languages;      // languages.tsv, when language is empty
    QStringList flagFiles;  // flags/*.png, when flags is empty
    QString flagFolder;
    bool any() const { return !captions.isEmpty() || !languages.isEmpty() || !flagFiles.isEmpty(); }
};

Wanted wantedIn(Database& db, const QDir& data) {
    Wanted w;
    if (const QString path = data.filePath(QStringLiteral("captions.tsv"));
        QFile::exists(path) && CaptionStore(db).isEmpty())
        w.captions = path;
    if (const QString path = data.filePath(QStringLiteral("languages.tsv"));
        QFile::exists(path) && !MessageStore(db).hasLanguages())
        w.languages = path;
    w.flagFolder = data.filePath(QStringLiteral("flags"));
    const QStringList files =
        QDir(w.flagFolder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (!files.isEmpty() && FlagStore(db).isEmpty()) w.flagFiles = files;
    return w;
}

// The screens whose caption names the program's version. captions.tsv ships their English
// caption without it, so that the file stays true for every release; it is added on loading.
const QStringList VersionedScreens = {QStringLiteral("BS419S00"), QStringLiteral("BS419S01")};

QString englishCaption(const QStringList& f) {
    const bool screensOwn = f[1].isEmpty() && f[2] == f[0];
    return screensOwn && VersionedScreens.contains(f[0]) ? f[3] + versionSuffix() : f[3];
}

int loadCaptions(Database& db, const QString& path) {
    std::vector<CaptionRecord> records;
    for (const QStringList& f : rowsOf(path, 6))
        records.push_back(
            {f[0], f[1], f[2], englishCaption(f), f[4], f[5] == QLatin1String("1"), OtherLanguage});
    CaptionStore(db).add(records);
    return static_cast<int>(records.size());
}

int loadLanguages(Database& db, const QString& path) {
    MessageStore store(db);
    const std::vector<QStringList> rows = rowsOf(path, 2);
    for (const QStringList& f : rows) store.addLanguage(f[0].toInt(), f[1]);
    return static_cast<int>(rows.size());
}

// flags/1-english.png is flag 1.
int loadFlags(Database& db, const QString& folder, const QStringList& files) {
    const FlagStore store(db);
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

// On one connection, and what is missing in one transaction: each table on its own opened
// the file and synced a commit of its own, most of what a first start took.
ShippedContent loadShippedContent(const QString& programFolder, const QString& dataFolder) {
    ShippedContent loaded;
    if (dataFolder.isEmpty()) return loaded;
    const auto db = Database::open(programFolder, Database::Folder::Program);
    const Wanted wanted = wantedIn(*db, QDir(dataFolder));
    if (!wanted.any()) return loaded;
    Transaction tx(*db);
    if (!wanted.captions.isEmpty()) loaded.captions = loadCaptions(*db, wanted.captions);
    if (!wanted.languages.isEmpty()) loaded.languages = loadLanguages(*db, wanted.languages);
    if (!wanted.flagFiles.isEmpty()) loaded.flags = loadFlags(*db, wanted.flagFolder, wanted.flagFiles);
    tx.commit();
    return loaded;
}
