#pragma once

#include "import/import_run.h"
#include "import/steps/step_outcome.h"

// Where the category step stands when "Categories" is clicked.
struct CategoryRequest {
    bool alreadyImported = false;  // the Import was done for this file
    bool importOffered = false;    // staged categories wait for the Import
    QifSource source = QifSource::None;
};

struct CategoriesScanned : StepOutcome {
    bool listed = false;          // a clean scan: the staged rows may be shown, the class step follows
    int newCategories = 0;        // new rows the scan staged
    int newClasses = 0;           // (an MS Money file's classes come with its categories)
    bool offerImport = false;     // staged categories wait for the Import
    bool showErrors = false;      // the error log holds what the scan found
    bool showMessageLog = false;  // the message log holds the scan's anomalies
    bool noList = false;          // the file has no category list: the class step runs at once
};

// "Categories": stages the file's category list (Quicken) or the categories its transactions
// name (MS Money), and the special categories the database lacks. Runs once per file and not
// again while its staged rows wait for the Import.
CategoriesScanned scanCategories(ImportRun& run, const CategoryRequest& request);

struct ReferenceImported : StepOutcome {
    int written = 0;  // rows added to the database
};

// The Import of the category step: writes the staged categories.
ReferenceImported importStagedCategories(ImportRun& run);
