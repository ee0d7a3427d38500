#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "models/import_wizard.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/reference_run.h"
#include "support/temp_home.h"

// A main screen over a temporary data folder, for the reference-data steps (categories,
// classes). Messages and log rows are flattened to one text each, so a failure shows them all.
struct ReferenceStepFixture : ::testing::Test, ReferenceTexts {
    // Declared before the wizard, as are the dialogs, because the wizard is built over references
    // to both and members are destroyed in reverse order.
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void start(QifSource source = QifSource::Quicken) {
        // Ends the previous wizard before the host changes; the assignment below would otherwise
        // destroy it only after the new one had opened on the same host.
        wizard.reset();
        home.host.puQIFfiletype = static_cast<int>(source);
        wizard = openWizard(home.host, dialogs);
    }
    // Takes a file as step 1 does (the workspace is rebuilt from the database) and forgets
    // what taking it showed.
    void takeFile(const QString& path) {
        // Joins the back of the queue, so an answer left over from earlier is used before this
        // path.
        dialogs.files.push_back(path);
        wizard->getFile();
        // Leaves queued answers, recorded file dialogs and progress as they are.
        dialogs.clear();
    }
    void take(const QByteArray& qif) {
        QFile f(home.path("file.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(qif);
        // Closing flushes the bytes to disk before the wizard reads the file.
        f.close();
        takeFile(f.fileName());
    }
    void takeFixture(const char* name) { takeFile(QDir(FIXTURES_DIR).filePath(QString::fromLatin1(name))); }

    ImportWizard& w() { return *wizard; }
    Bookkeeping& books() { return wizard->bookkeeping(); }
    StagingWorkspace& ws() { return wizard->workspace(); }
    bool visible(const char* name) { return wizard->state().isVisible(name); }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : dialogs.messages) out.push_back(shown(m));
        return out;
    }
    std::vector<std::string> errors() { return rowsOf(ws().wkerrlog); }
    std::vector<std::string> anomalies() { return rowsOf(ws().msglog); }

    const QifCat& staged(const QStringList& path) {
        const auto row = ws().findCategory(key(path));
        if (!row) throw std::runtime_error("not staged: " + path.join(':').toStdString());
        return ws().categoryRow(*row);
    }
};
