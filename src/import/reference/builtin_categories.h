#pragma once

class ImportWizard;

// Stages the special categories TRANSFER, BROKEN XFR and UNCODED, each numbered after
// lastcatno, when neither the database nor the staged list has them as a top-level category,
// and sets xfercatno/xfercatcd (BROKEN XFR) and UNCODcatno/UNCODcatcd (UNCODED) from the staged
// list. When any was staged while the step 2 Import is hidden, says so and shows that Import.
void writetransfer(ImportWizard& w);
