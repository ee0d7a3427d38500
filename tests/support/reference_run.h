#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/steps/category_steps.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

// Messages and log rows flattened to one text each, so a failure shows them all.
struct ReferenceTexts {
    static std::string shown(const Message& m) {
        const char* icon = m.icon == Icon::Information ? "i" : m.icon == Icon::Question ? "?" : "!";
        return (m.title + QStringLiteral(" [") + icon + QStringLiteral("] ") + m.text).toStdString();
    }
    static std::vector<std::string> shownAll(const std::vector<Message>& messages) {
        std::vector<std::string> out;
        for (const Message& m : messages) out.push_back(shown(m));
        return out;
    }
    static std::string logged(const LogRow& r) {
        return (r.code + " | " + r.detail + " | " + r.detail2 + " | " + r.date).toStdString();
    }
    static std::vector<std::string> rowsOf(const Log& log) {
        std::vector<std::string> out;
        for (const LogRow& r : log.rows()) out.push_back(logged(r));
        return out;
    }
    static QString key(const QStringList& levels) {
        QString k;
        for (const QString& l : levels) k += l.toUpper().leftJustified(32);
        return k.leftJustified(192);
    }
};

// A run over a temporary data folder, without a screen, for the reference-data steps
// (categories, classes): a file taken as step 1 takes it, then the step under test.
struct ReferenceRunFixture : ::testing::Test, ReferenceTexts {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> session;
    QifSource source = QifSource::Quicken;
    std::vector<Message> lastMessages;  // what the last step said

    void start(QifSource from = QifSource::Quicken) {
        session.reset();
        source = from;
        session = openRun(home.host, dialogs);
    }
    void takeFile(const QString& path) { takeQifFile(*session, path); }
    void take(const QByteArray& qif) {
        QFile f(home.path("file.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(qif);
        f.close();
        takeFile(f.fileName());
    }
    void takeFixture(const char* name) { takeFile(QDir(FIXTURES_DIR).filePath(QString::fromLatin1(name))); }

    // "Categories" with nothing imported or offered yet, unless the request says otherwise.
    CategoriesScanned scan(CategoryRequest request = {}) {
        request.source = source;
        return remember(scanCategories(*session, request));
    }
    ReferenceImported importCategories() { return remember(importStagedCategories(*session)); }
    template <typename Outcome>
    Outcome remember(Outcome outcome) {
        lastMessages = outcome.messages;
        return outcome;
    }

    ImportRun& w() { return *session; }
    Bookkeeping& books() { return session->bookkeeping(); }
    StagingWorkspace& ws() { return session->workspace(); }
    std::vector<std::string> messages() const { return shownAll(lastMessages); }
    std::vector<std::string> errors() { return rowsOf(ws().wkerrlog); }
    std::vector<std::string> anomalies() { return rowsOf(ws().msglog); }
    const QifCat& staged(const QStringList& path) {
        const auto row = ws().findCategory(key(path));
        if (!row) throw std::runtime_error("not staged: " + path.join(':').toStdString());
        return ws().categoryRow(*row);
    }
};
