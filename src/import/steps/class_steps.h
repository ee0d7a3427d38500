#pragma once

#include "import/steps/category_steps.h"

// Where the class step stands when "Classes" is clicked (or the category step ran it).
struct ClassRequest {
    bool importOffered = false;    // staged classes wait for the Import
    bool alreadyImported = false;  // the Import was done for this file
};

struct ClassesScanned : StepOutcome {
    bool listed = false;       // the staged classes may be shown, the account step follows
    int newClasses = 0;        // new rows the scan staged
    bool offerImport = false;  // staged classes wait for the Import
    bool showErrors = false;   // the error log holds what the scan found
    bool noList = false;       // the file has no class list: the account step runs at once
};

// "Classes": stages the file's class list. Runs once per file and not again while its staged
// classes wait for the Import.
ClassesScanned scanClasses(ImportRun& run, const ClassRequest& request);

// The Import of the class step: writes the staged classes as tags.
ReferenceImported importStagedClasses(ImportRun& run);
