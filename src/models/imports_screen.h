#pragma once

#include <QString>
#include <vector>

#include "core/screen_model.h"
#include "data/import_history_queries.h"

class ImportRun;
class ImportWizard;
class ScreenServices;

// The Imports screen BS419S08, modal over the main screen, for the System Administrator: the
// import history, newest first, and "Undo this import" for the import picked.
class ImportsScreen : public ScreenModel {
    Q_OBJECT
public:
    explicit ImportsScreen(ImportRun& session, ScreenServices& services);

    QString caption() const override { return QStringLiteral("BS419S08 - Imports"); }
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }

    // Lists the history (IMPSx) and picks its first row.
    void open();
    // The person picks a row of IMPSx (from 1); cmdUndo is enabled for an import still posted.
    void rowPicked(int row);
    // cmdUndo: asks, undoes and tells the result; the list shows the new state.
    void undoPicked();

    const std::vector<ImportEntry>& entries() const { return entries_; }
    const QStringList& rows() const { return rows_; }
    // An import was undone while the screen was open: the main screen starts again from step 1.
    bool undoneAny() const { return undoneAny_; }

private:
    void declareControls();

    ImportRun& session_;
    ScreenServices& services_;
    std::vector<ImportEntry> entries_;
    QStringList rows_;
    int picked_ = 0;
    bool undoneAny_ = false;
};

// The column heading of IMPSx.
QString importsColumnHeading();

// The right-click menu of ZAP (cmdZAP), "Imports": the System Administrator only, then the
// Imports screen; after an undo the main screen is back at step 1, as after a ZAP.
void showImports(ImportWizard& w);
