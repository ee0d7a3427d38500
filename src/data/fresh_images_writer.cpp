// The build step that writes the images of new tallivar.db files (fresh_images.h) as a C++
// source: for each folder kind, the file that Database gives an empty file (every table and
// index of the folder, then the marks, in one transaction in write-ahead-log mode), compressed.
//   fresh_images_writer OUTPUT.cpp
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <utility>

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
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot create %1").arg(path));
    exec(db, QString::fromLatin1(SqliteSettings::JournalMode));
    exec(db, QStringLiteral("BEGIN"));
    for (const TableDef* table : Schema::tablesIn(homes))
        for (const QString& sql : Schema::createStatements(*table)) exec(db, sql);
    for (const QString& sql : Schema::markStatements()) exec(db, sql);
    exec(db, QStringLiteral("COMMIT"));
    // Closing the last connection moves the log into the file and removes it.
    if (sqlite3_close(db) != SQLITE_OK) fail(QStringLiteral("cannot close %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(path));
    return qCompress(file.readAll(), 9);
}

QByteArray arrayOf(const char* name, const QByteArray& bytes) {
    QByteArray out = "const unsigned char " + QByteArray(name) + "[] = {";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0) out += "\n   ";
        out += ' ' + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ',';
    }
    return out + "\n};\n\n";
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
        "#include \"data/fresh_images.h\"\n\n"
        "namespace {\n\n";
    for (const auto& [name, homes] : kinds) source += arrayOf(name, imageOf(homes));
    source += "}  // namespace\n\n"
              "std::optional<QByteArray> freshDatabaseImage(unsigned homes) {\n"
              "    switch (homes) {\n";
    for (const auto& [name, homes] : kinds)
        source += "    case " + QByteArray::number(homes) + ":\n        return qUncompress(" + name + ", sizeof " +
                  name + ");\n";
    source += "    default:\n        return std::nullopt;\n    }\n}\n";

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.flush())
        fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}
