#pragma once

class ImportRun;

// Stages the special categories TRANSFER, BROKEN XFR and UNCODED, each numbered after
// lastcatno, when neither the database nor the staged list has them as a top-level category,
// and sets xfercatno/xfercatcd (BROKEN XFR) and UNCODcatno/UNCODcatcd (UNCODED) from the staged
// list. Returns the number staged.
int writetransfer(ImportRun& s);
