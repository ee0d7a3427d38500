#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What a kill test of the real program takes from its command line: how many kills, the size
// of the generated file and the seed of the kill moments (scripts/soak runs it larger).
struct KillOptions {
    int kills = 6;
    int transactions = 10000;
    std::uint64_t seed = 1;
};

// Reads all rows of one query into text, a line per row, so that two states compare as strings.
inline QString rowsAsText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return "error: " + QString(sqlite3_errmsg(db));
    QString text;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            text += (value ? QString::fromUtf8(value) : QStringLiteral("NULL")) + QLatin1Char('|');
        }
        text += QLatin1Char('\n');
    }
    sqlite3_finalize(stmt);
    return text;
}

// Seeded moments in [0, 1) (splitmix64), so that a failing kill can be run again.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    double unit() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }

private:
    std::uint64_t state_;
};

// The main() of a kill test: reads --kills, --transactions and --seed into `options`, then
// runs the tests.
inline int runKillTests(int argc, char** argv, KillOptions& options) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--kills" && hasValue) {
            options.kills = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--transactions" && hasValue) {
            options.transactions = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--seed" && hasValue) {
            options.seed = QByteArray(argv[++i]).toULongLong();
        } else {
            std::fprintf(stderr, "usage: %s [--kills N] [--transactions N] [--seed S] [gtest flags]\n",
                         argv[0]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
