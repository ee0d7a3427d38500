#include "data/schema.h"

#include <QStringList>
#include <utility>

namespace {

using K = FieldKind;

// A table of the suite that only clearing all data touches: a key field is all the import needs.
TableDef suiteTable(const char* name, const char* key) { return {name, {{key, K::Text, 40}}, {}}; }

// The bookkeeping tables, the sequence numbers and the suite's other tables: the data folder's.
std::vector<TableDef> dataFolderTables() {
    std::vector<TableDef> t;
    t.push_back({"catcodes",
                 {{"catno", K::Number, 4},
                  {"catcd", K::Text, 32},
                  {"catde", K::Text, 60},
                  {"taxrelated", K::Text, 10},
                  {"inorex", K::Text, 1},
                  {"budgetam", K::Money, 10},
                  {"taxinfo", K::Text, 30},
                  {"moneyrec", K::Logical},
                  {"accgrpcd", K::Number, 3},
                  {"usercode", K::Number, 2},
                  {"active", K::Logical},
                  {"maincd", K::Logical},
                  {"flag416", K::Text, 1}},
                 {{"catno", "catno"}, {"catcd", "catcd"}}});
    t.push_back({"catstru",
                 {{"dadno", K::Number, 4}, {"catno", K::Number, 4}},
                 {{"catno", "catno"}, {"DNOxCNO", "dadno, catno"}}});
    t.push_back(
        {"tagcodes",
         {{"tagnum", K::Number, 3}, {"tagcd", K::Text, 32}, {"tagde", K::Text, 40}, {"active", K::Logical}},
         {{"tagnum", "tagnum"}, {"tagcd", "tagcd COLLATE NOCASE"}}});
    t.push_back({"banks",
                 {{"bankno", K::Number, 3},
                  {"bank_desc", K::Text, 40},
                  {"acctype", K::Text, 10},
                  {"descript", K::Text, 40},
                  {"credlimit", K::Money, 12},
                  {"statbaldt", K::Date},
                  {"statbal", K::Money, 12},
                  {"opbal", K::Money, 12},
                  {"zrostatbal", K::Money, 12},
                  {"statdays", K::Number, 3},
                  {"payday", K::Number, 2},
                  {"days2clear", K::Number, 3},
                  {"laststatno", K::Number, 6},
                  {"active", K::Logical},
                  {"address1", K::Text, 40},
                  {"moneycode", K::Text, 3},
                  {"usercd", K::Number, 2},
                  {"mainbank", K::Logical},
                  {"keepsafedt", K::Date}},
                 {{"bankno", "bankno"}, {"bank_desc", "bank_desc COLLATE NOCASE"}}});
    t.push_back({"bankstat",
                 {{"bankno", K::Number, 3},
                  {"statno", K::Number, 6},
                  {"openingbal", K::Money, 12},
                  {"complete", K::Logical},
                  {"statdt", K::Date},
                  {"statref", K::Text, 20}},
                 {{"BXSNO", "bankno, statno"}}});
    t.push_back({"trans",
                 {{"transno", K::Number, 6},
                  {"bankno", K::Number, 3},
                  {"statno", K::Number, 6},
                  {"cheqno", K::Text, 7},
                  {"cheqdt", K::Date},
                  {"effdt", K::Date},
                  {"paidto", K::Text, 100},
                  {"amount", K::Money, 12},
                  {"xtype", K::Text, 1},
                  {"spenton", K::Text, 30},
                  {"expnotes", K::Memo},
                  {"xferfrom", K::Number, 3},
                  {"cleared", K::Text, 1},
                  {"transferec", K::Logical},
                  {"mthno", K::Number, 2}},
                 {{"transno", "transno"}, {"BXSNO", "bankno, statno"}, {"cheqdt", "cheqdt"}}});
    t.push_back({"expelts",
                 {{"transno", K::Number, 6},
                  {"eltno", K::Number, 2},
                  {"bankno", K::Number, 3},
                  {"cheqno", K::Text, 7},
                  {"catno", K::Number, 4},
                  {"catcd", K::Text, 32},
                  {"classcd", K::Text, 32},
                  {"tagnum", K::Number, 3},
                  {"paidto", K::Text, 100},
                  {"spenton", K::Text, 30},
                  {"expnotes", K::Memo},
                  {"transferec", K::Logical},
                  {"opngbalrec", K::Logical},
                  {"xferfrom", K::Number, 3},
                  {"xamount", K::Money, 12},
                  {"xfrbankno", K::Number, 3},
                  {"accgrpcd", K::Text, 40}},
                 {{"BankxCheq", "bankno, cheqno"}, {"transno", "transno, eltno"}}});
    t.push_back({"tags",
                 {{"transno", K::Number, 6}, {"eltno", K::Number, 2}, {"tagnum", K::Number, 3}},
                 {{"TXE", "transno, eltno"}}});
    t.push_back({"seqnumbs", {{"seqname", K::Text, 20}, {"seqno", K::Number, 10}}, {{"seqname", "seqname"}}});
    // Tables of other programs of the suite; clearing all data empties them.
    t.push_back(suiteTable("myexgrps", "grpcd"));
    // The suite's viewing log: which transaction was looked at when, purged after a user's days.
    t.push_back({"translog",
                 {{"transno", K::Number, 6}, {"bankno", K::Number, 3}, {"viewdtti", K::DateTime}},
                 {{"transno", "transno"}, {"viewdtti", "viewdtti"}}});
    // A tax year's accounting groups, and the group each category's elements go to in a tax year.
    t.push_back(
        {"accgrps", {{"accgrpcd", K::Text, 40}, {"taxyrno", K::Number, 4}}, {{"accgrpcd", "accgrpcd"}}});
    t.push_back(suiteTable("bankgrps", "grpcd"));
    t.push_back(suiteTable("mybkgrps", "grpcd"));
    t.push_back({"catsxags",
                 {{"catno", K::Number, 4}, {"taxyrno", K::Number, 4}, {"accgrpcd", K::Text, 40}},
                 {{"TYRxCATNO", "taxyrno, catno"}}});
    t.push_back(suiteTable("expgrps", "grpcd"));
    t.push_back(suiteTable("lodgment", "lodgeno"));
    t.push_back(suiteTable("PANDLOSS", "plcode"));
    t.push_back(suiteTable("TAXYEARS", "taxyear"));
    t.push_back(suiteTable("PLheads", "plhead"));
    t.push_back(suiteTable("PLtrans", "transno"));
    t.push_back(suiteTable("SREPheds", "repcode"));
    t.push_back(suiteTable("SREPdets", "repcode"));
    // Standing orders: payments of an account that fall due monthly from firstdate.
    t.push_back({"STorders",
                 {{"stono", K::Text, 40},
                  {"bankno", K::Number, 3},
                  {"paidto", K::Text, 100},
                  {"amount", K::Money, 12},
                  {"xtype", K::Text, 1},
                  {"catno", K::Number, 4},
                  {"spenton", K::Text, 30},
                  {"suspended", K::Logical},
                  {"payincrem", K::Number, 2},
                  {"firstdate", K::Date},
                  {"payments", K::Number, 3},
                  {"repeating", K::Logical}},
                 {{"stono", "stono"}, {"bankno", "bankno"}}});
    t.push_back(suiteTable("SUPPlier", "suppcode"));
    t.push_back(suiteTable("SUPPinvs", "invno"));
    t.push_back(suiteTable("SUPPxCDS", "suppcode"));
    // Rights of a user per account; no row for an account and user grants every right.
    t.push_back({"wsecuser",
                 {{"usercd", K::Number, 10},
                  {"bankno", K::Number, 10},
                  {"writeflag", K::Logical},
                  {"readflag", K::Logical},
                  {"override", K::Logical},
                  {"transfers", K::Logical}},
                 {{"BxUCD", "bankno, usercd"}}});
    t.push_back(
        {"wsecfile", {{"usercd", K::Number, 10}, {"purgedays", K::Number, 4}}, {{"usercd", "usercd"}}});
    // Whether a screen predicts dates and descriptions while a person types, by screen code.
    t.push_back({"predicts",
                 {{"predictcd", K::Text, 10}, {"predictde", K::Memo}, {"usepredict", K::Logical}},
                 {{"predictcd", "predictcd"}}});
    // The last day of each accounting month, one row per accounting year.
    t.push_back({"monthend",
                 {{"acc_ccyy", K::Number, 4},
                  {"jan", K::Date},
                  {"feb", K::Date},
                  {"mar", K::Date},
                  {"apr", K::Date},
                  {"may", K::Date},
                  {"jun", K::Date},
                  {"jul", K::Date},
                  {"aug", K::Date},
                  {"sep", K::Date},
                  {"oct", K::Date},
                  {"nov", K::Date},
                  {"dec", K::Date}},
                 {{"acc_ccyy", "acc_ccyy"}}});
    // The import history: one row per posted import, with what it wrote and the rows it
    // changed as they were before it, so that it can be taken back.
    t.push_back({"imports",
                 {{"importno", K::Number, 6},   {"importdt", K::DateTime},    {"usercd", K::Number, 10},
                  {"version", K::Text, 20},     {"filename", K::Text, 254},   {"filesize", K::Number, 15},
                  {"sha256", K::Text, 64},      {"source", K::Text, 10},      {"bankno", K::Number, 3},
                  {"bank_desc", K::Text, 40},   {"appending", K::Logical},    {"statopt", K::Number, 1},
                  {"firststat", K::Number, 6},  {"openingbal", K::Money, 12}, {"plusopbal", K::Money, 12},
                  {"unreconc", K::Logical},     {"ntrans", K::Number, 8},     {"nstats", K::Number, 6},
                  {"firsttrans", K::Number, 6}, {"lasttrans", K::Number, 6},  {"undone", K::Logical},
                  {"undonedt", K::DateTime},    {"undoneby", K::Number, 10},  {"chgstart", K::Number, 10},
                  {"chgposted", K::Number, 10}},
                 {{"importno", "importno"}, {"sha256", "sha256"}, {"bankno", "bankno"}}});
    // Per import and table: the record numbers it created (kind "C", firstrec to lastrec), or one
    // row it changed (kind "B", its before-image as JSON). digests is no longer written: the
    // changes since are in importchanges.
    t.push_back({"importrows",
                 {{"importno", K::Number, 6},
                  {"tblname", K::Text, 10},
                  {"kind", K::Text, 1},
                  {"firstrec", K::Number, 10},
                  {"lastrec", K::Number, 10},
                  {"image", K::Memo},
                  {"digests", K::Picture}},
                 {{"importno", "importno, tblname"}, {"tblrec", "tblname, kind, firstrec"}}});
    // The rows of importrows changed after they were written, kept by triggers on the tables
    // (see import_change_triggers.h): recno orders them, so that imports.chgstart and chgposted
    // (its highest recno when the run started and when it posted) tell which came after.
    t.push_back({"importchanges", {{"tblname", K::Text, 10}, {"rowrec", K::Number, 10}}, {}});
    return t;
}

// The run-wide tables that every program of the suite opens by name from the program folder.
std::vector<TableDef> programFolderTables() {
    std::vector<TableDef> t;
    t.push_back({"syspaths", {{"userpath1", K::Text, 254}, {"UGlocpath", K::Text, 254}}, {}});
    // Window geometry and preferences, one row per user and screen.
    t.push_back({"formposn",
                 {{"usercd", K::Number, 10},
                  {"formname", K::Text, 10},
                  {"t", K::Number, 6},
                  {"l", K::Number, 6},
                  {"w", K::Number, 6},
                  {"h", K::Number, 6},
                  {"balloons", K::Logical},
                  {"usepredict", K::Logical},
                  {"userfont", K::Text, 40},
                  {"userfontsz", K::Number, 3},
                  {"userfontbo", K::Logical}},
                 {{"UCDxFNM", "usercd, formname", true}}});
    t.push_back(
        {"formlist", {{"formname", K::Text, 8}, {"chgshowing", K::Logical}}, {{"formname", "formname"}}});
    // Captions in English and the other language, by screen, parent path and control.
    t.push_back({"captions",
                 {{"formcd", K::Text, 8},
                  {"dadname", K::Text, 40},
                  {"labelname", K::Text, 15},
                  {"ecaption", K::Memo},
                  {"ocaption", K::Memo},
                  {"canvary", K::Logical},
                  {"altlangno", K::Number, 3}},
                 {{"fcdxlna", "formcd COLLATE NOCASE, dadname COLLATE NOCASE, labelname COLLATE NOCASE"}}});
    t.push_back({"flags", {{"flagno", K::Number, 3}, {"flagstrpic", K::Picture}}, {{"flagno", "flagno"}}});
    t.push_back(
        {"balloons", {{"formname", K::Text, 8}, {"showthem", K::Logical}}, {{"formname", "formname"}}});
    // The suite's message store: help texts by call code in English and the other language.
    t.push_back({"messages",
                 {{"callcode", K::Text, 10},
                  {"altlangno", K::Number, 3},
                  {"mesage", K::Memo},
                  {"omesage", K::Memo},
                  {"descript", K::Text, 60}},
                 {{"callcode", "callcode"}}});
    t.push_back(
        {"language", {{"altlangno", K::Number, 3}, {"pendingmsg", K::Memo}}, {{"altlangno", "altlangno"}}});
    t.push_back({"uglinks",
                 {{"callcode", K::Text, 10},
                  {"descript", K::Text, 60},
                  {"UGremURL", K::Text, 254},
                  {"UGlocURL", K::Text, 254}},
                 {{"callcode", "callcode"}}});
    t.push_back({"userpref", {{"usercd", K::Number, 10}, {"UserGuid", K::Text, 1}}, {{"usercd", "usercd"}}});
    // The suite's menu: heading rows (padname) and program rows (progname) with their prompts,
    // and the program tree (key, parent). A key is a node number and "_", so it is wider than
    // four characters: the tree grows past 999 nodes.
    t.push_back({"nodefile",
                 {{"padname", K::Text, 12},
                  {"progname", K::Text, 8},
                  {"etext", K::Text, 60},
                  {"otext", K::Text, 60},
                  {"key", K::Text, 10},
                  {"parent", K::Text, 10},
                  {"text", K::Text, 60},
                  {"favourite", K::Logical},
                  {"showprognm", K::Logical}},
                 {{"padname", "padname"}, {"progname", "progname"}, {"key", "key"}}});
    return t;
}

// The error trap's tables: errfile in the program folder, and in the data folder, whose errfile
// clearing all data empties; errlog in the common folder, which is the program folder unless
// the host names another.
std::vector<TableDef> errorTables() {
    std::vector<TableDef> t;
    t.push_back({"errfile",
                 {{"progna", K::Text, 10},
                  {"program", K::Text, 10},
                  {"errnum", K::Number, 6},
                  {"ermesage", K::Text, 100},
                  {"linenumb", K::Number, 8},
                  {"progcode", K::Text, 100},
                  {"progproc", K::Text, 60},
                  {"errdate", K::Date},
                  {"errtime", K::Text, 8}},
                 {},
                 ProgramFolder | DataFolder});
    t.push_back({"errlog",
                 {{"erprog", K::Text, 10},
                  {"snippet", K::Text, 60},
                  {"ercode", K::Text, 200},
                  {"ermess", K::Text, 254},
                  {"statmsg", K::Text, 254},
                  {"errorno", K::Number, 6},
                  {"erline", K::Number, 8},
                  {"usercode", K::Number, 2},
                  {"xdate", K::Date},
                  {"xtime", K::Text, 8}},
                 {},
                 ProgramFolder | CommonFolder});
    return t;
}

// Builds the full list in a fixed order: data folder, program folder, error tables. find returns
// the first match, so a name listed twice would hide the later entry.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> all;
    // The loop keeps the returned vector alive until it ends, so its entries can be changed and
    // moved out.
    for (TableDef& t : dataFolderTables()) {
        t.homes = DataFolder;
        all.push_back(std::move(t));
    }
    for (TableDef& t : programFolderTables()) {
        t.homes = ProgramFolder;
        all.push_back(std::move(t));
    }
    // The homes set in errorTables are kept; assigning one folder here, as the loops above do,
    // would lose the second.
    for (TableDef& t : errorTables()) all.push_back(std::move(t));
    return all;
}

}  // namespace

namespace Schema {

QString columnDefinition(const FieldDef& f) {
    switch (f.kind) {
        case K::Text:
        case K::Memo:
            return QStringLiteral("%1 TEXT NOT NULL DEFAULT ''").arg(f.name);
        case K::Number:
        case K::Money:
        case K::Logical:
            return QStringLiteral("%1 INTEGER NOT NULL DEFAULT 0").arg(f.name);
        case K::Date:
        case K::DateTime:
            return QStringLiteral("%1 TEXT").arg(f.name);
        case K::Picture:
            return QStringLiteral("%1 BLOB NOT NULL DEFAULT x''").arg(f.name);
    }
    return {};
}

// The list is built on the first call and never changed after that. Pointers to its entries, such
// as those from find and tablesIn, therefore stay valid while the program runs.
const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> all = buildTables();
    return all;
}

// Takes folder flags, which can be joined, and returns pointers into the shared list in its own
// order; the caller does not own them.
std::vector<const TableDef*> tablesIn(unsigned folders) {
    std::vector<const TableDef*> out;
    for (const TableDef& t : tables())
        if (t.livesIn(folders)) out.push_back(&t);
    return out;
}

// A plain scan that ignores case, as SQLite does for table names: pandloss finds PANDLOSS. The
// entry's own spelling is the one to put into SQL, and an unknown name gives null, which callers
// must test unless they know that the name is listed.
const TableDef* find(const QString& name) {
    for (const auto& t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const std::vector<QString>& zapOpenOrder() {
    static const std::vector<QString> order = {
        "catcodes", "catstru",  "banks",    "bankstat", "trans",    "expelts",    "tags",         "tagcodes",
        "myexgrps", "errfile",  "translog", "accgrps",  "bankgrps", "mybkgrps",   "catsxags",     "expgrps",
        "lodgment", "PANDLOSS", "TAXYEARS", "PLheads",  "PLtrans",  "SREPheds",   "SREPdets",     "STorders",
        "SUPPlier", "SUPPinvs", "SUPPxCDS", "wsecuser", "imports",  "importrows", "importchanges"};
    return order;
}

const std::vector<QString>& zapEmptyOrder() {
    static const std::vector<QString> order = {
        "accgrps",  "bankgrps", "mybkgrps", "myexgrps", "catsxags", "lodgment",   "PANDLOSS",     "PLheads",
        "PLtrans",  "SREPheds", "SREPdets", "STorders", "SUPPlier", "SUPPinvs",   "SUPPxCDS",     "TAXYEARS",
        "wsecuser", "translog", "errfile",  "expgrps",  "catcodes", "catstru",    "banks",        "bankstat",
        "trans",    "expelts",  "tags",     "tagcodes", "imports",  "importrows", "importchanges"};
    return order;
}

// The table comes first because the index statements refer to it, so the list must be run in
// order. IF NOT EXISTS lets it be run again on a file that has the table, but an existing table is
// then left as it is: a field added to the schema later does not appear in it this way.
QStringList createStatements(const TableDef& table) {
    // An INTEGER PRIMARY KEY is SQLite's own row number, so an insert that leaves recno out is
    // given one.
    QStringList columns{QStringLiteral("recno INTEGER PRIMARY KEY"),
                        QStringLiteral("deleted INTEGER NOT NULL DEFAULT 0")};
    for (const auto& f : table.fields) columns << columnDefinition(f);
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table.name, columns.join(", "));
    for (const auto& ix : table.indexes) out << createIndexStatement(table, ix);
    return out;
}

QStringList markStatements() {
    return {QStringLiteral("PRAGMA application_id=%1").arg(ApplicationId),
            QStringLiteral("PRAGMA user_version=%1").arg(Version)};
}

// Index names share one space across a SQLite database, so the tag alone would clash: BXSNO
// becomes bankstat_BXSNO and trans_BXSNO. Changing this pattern would give existing files a second
// set of indexes.
QString indexName(const TableDef& table, const IndexDef& index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(table.name), QLatin1String(index.tag));
}

QString createIndexStatement(const TableDef& table, const IndexDef& index) {
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), indexName(table, index),
             QLatin1String(table.name), QLatin1String(index.columns));
}

}  // namespace Schema
