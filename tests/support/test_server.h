#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <memory>

#include "data/server_connection.h"
#include "data/server_location.h"

// The throwaway PostgreSQL cluster that scripts/test starts: BS419_TEST_SERVER is a setting for
// its owner role (who owns the database and is no superuser), BS419_TEST_IMPORTER one for a
// role that may only log in until a test grants it an importer's rights. Without a cluster the
// server tests skip, saying so; under CI (CI=true) they fail instead.
#define REQUIRE_TEST_SERVER()                                                                         \
    do {                                                                                              \
        if (qEnvironmentVariableIsEmpty("BS419_TEST_SERVER")) {                                       \
            if (qgetenv("CI") == "true") FAIL() << "CI needs the server tests: no BS419_TEST_SERVER"; \
            GTEST_SKIP() << "no PostgreSQL test server (scripts/test starts one)";                    \
        }                                                                                             \
    } while (false)

// A schema of its own on the test server for one test, dropped at the end.
class TestSchema {
public:
    TestSchema() {
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("t%1_%2").arg(::getpid()).arg(++counter);
    }
    ~TestSchema() {
        if (qEnvironmentVariableIsEmpty("BS419_TEST_SERVER")) return;
        try {
            ServerConnection owner(ServerLocation::parse(ownerSetting()));
            owner.exec("DROP SCHEMA IF EXISTS " + name_.toUtf8() + " CASCADE");
        } catch (...) {
        }
    }
    const QString& name() const { return name_; }
    QString ownerSetting() const { return with(qEnvironmentVariable("BS419_TEST_SERVER")); }
    QString importerSetting() const { return with(qEnvironmentVariable("BS419_TEST_IMPORTER")); }
    // The importer's rights on the books, as bs419 init tells the administrator to grant them.
    void grantImporter() const {
        ServerConnection owner(ServerLocation::parse(ownerSetting()));
        const QByteArray s = name_.toUtf8();
        owner.exec("GRANT USAGE ON SCHEMA " + s + " TO bs419_importer");
        owner.exec("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA " + s + " TO bs419_importer");
        owner.exec("GRANT USAGE ON ALL SEQUENCES IN SCHEMA " + s + " TO bs419_importer");
    }

private:
    QString with(const QString& setting) const {
        return setting + (setting.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
               QStringLiteral("schema=") + name_;
    }
    QString name_;
};
