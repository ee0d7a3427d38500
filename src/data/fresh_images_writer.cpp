// The build step that writes the images of new tallivar.db files (fresh_images.h) as a C++
// source: for each folder kind, the file that Database gives an empty file (every table and
// index of the folder, then the marks, in one transaction in write-ahead-log mode), packed as
// fresh_image_data.h says.
//   fresh_images_writer OUTPUT.cpp
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "data/import_change_triggers.h"
#include "data/schema.h"
#include "data/sqlite_settings.h"

namespace {

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "fresh_images_writer: %s\n", qUtf8Printable(why));
    std::exit(1);
}

void exec(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
}

QByteArray imageOf(unsigned homes) {
    QTemporaryDir dir;
    if (!dir.isValid()) fail(QStringLiteral("no temporary folder: %1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("tallivar.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot create %1").arg(path));
    exec(db, QString::fromLatin1(SqliteSettings::JournalMode));
    exec(db, QStringLiteral("BEGIN"));
    for (const TableDef* table : Schema::tablesIn(homes))
        for (const QString& sql : Schema::createStatements(*table)) exec(db, sql);
    for (const QString& sql : ImportChangeTriggers::createStatements(homes)) exec(db, sql);
    for (const QString& sql : Schema::markStatements()) exec(db, sql);
    exec(db, QStringLiteral("COMMIT"));
    // Closing the last connection moves the log into the file and removes it.
    if (sqlite3_close(db) != SQLITE_OK) fail(QStringLiteral("cannot close %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Zeros shorter than this stay inside a run: a new span costs more than the bytes it skips.
constexpr qsizetype ShortestGap = 16;

struct Packed {
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> spans;  // offset, length
};

// The runs of the file's bytes that are not zero.
Packed pack(const QByteArray& file) {
    Packed packed;
    qsizetype i = 0;
    while (i < file.size()) {
        if (file[i] == 0) {
            ++i;
            continue;
        }
        qsizetype end = i, zeros = 0;
        for (qsizetype j = i; j < file.size() && zeros < ShortestGap; ++j) {
            zeros = file[j] == 0 ? zeros + 1 : 0;
            if (!zeros) end = j + 1;
        }
        packed.spans.append({i, end - i});
        packed.bytes += file.mid(i, end - i);
        i = end;
    }
    return packed;
}

QByteArray numbers(const QByteArray& bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out += (i % 24 == 0 ? "\n   " : "") +
               (' ' + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ',');
    return out;
}

QByteArray spans(const Packed& packed) {
    QByteArray out;
    for (qsizetype i = 0; i < packed.spans.size(); ++i)
        out += (i % 6 == 0 ? "\n   " : "") + QByteArray(" {") + QByteArray::number(packed.spans[i].first) +
               ", " + QByteArray::number(packed.spans[i].second) + "},";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail(QStringLiteral("usage: fresh_images_writer OUTPUT.cpp"));
    const std::pair<const char*, unsigned> kinds[] = {
        {"ProgramFolder", ProgramFolder},
        {"DataFolder", DataFolder},
        {"CoreDataFolder", ProgramFolder | DataFolder},
        {"CommonFolder", CommonFolder},
    };
    QByteArray source =
        "// Written by fresh_images_writer from the schema at build time.\n"
        "#include \"data/fresh_image_data.h\"\n\n"
        "#include <iterator>\n\n"
        "namespace {\n";
    QByteArray table = "const PackedImage PackedImages[] = {\n";
    for (const auto& [name, homes] : kinds) {
        const QByteArray file = imageOf(homes);
        const Packed packed = pack(file);
        const QByteArray id(name);
        source += "\nconst unsigned char " + id + "Bytes[] = {" + numbers(packed.bytes) + "\n};\n";
        source += "const ImageSpan " + id + "Spans[] = {" + spans(packed) + "\n};\n";
        table += "    {" + QByteArray::number(homes) + ", " + QByteArray::number(file.size()) + ", " + id +
                 "Spans, std::size(" + id + "Spans), " + id + "Bytes},\n";
    }
    source += "\n}  // namespace\n\n" + table +
              "};\nconst std::size_t PackedImageCount = std::size(PackedImages);\n";

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.flush())
        fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}
