#include "import/reference/builtin_categories.h"

#include "import/import_run.h"

namespace {

struct SpecialCategory {
    const char* code;
    const char* description;
};

// TRANSFER is kept for the rest of the suite; the import gives elements only the other two.
constexpr SpecialCategory SpecialCategories[] = {
    {"TRANSFER", "Transfers between accounts"},
    {"BROKEN XFR", "BROKEN XFR"},
    {"UNCODED", "Uncoded transactions"},
};

int stageMissingSpecials(ImportRun& session) {
    StagingWorkspace& ws = session.workspace();
    int staged = 0;
    for (const SpecialCategory& special : SpecialCategories) {
        const QString code = QString::fromLatin1(special.code);
        const QString key = CategoryKey::fromPath({code});
        if (ws.findCategory(key)) continue;
        QifCat cat;
        cat.existing = false;
        cat.catno = ++session.props().counters.lastcatno;
        cat.ucatcds = key;
        cat.catcd = code;
        cat.catde = QString::fromLatin1(special.description);
        ws.addCategory(cat);
        ++staged;
    }
    return staged;
}

// The last staged row of each code wins, as the transaction step expects.
void rememberSpecialNumbers(ImportRun& session) {
    SharedProperties& p = session.props();
    for (const QifCat& cat : session.workspace().qifcats) {
        const QString code = cat.catcd.trimmed().toUpper();
        if (code == QLatin1String("BROKEN XFR")) {
            p.xfercatno = cat.catno;
            p.xfercatcd = cat.catcd;
        } else if (code == QLatin1String("UNCODED")) {
            p.UNCODcatno = cat.catno;
            p.UNCODcatcd = cat.catcd;
        }
    }
}

}  // namespace

int writetransfer(ImportRun& s) {
    const int staged = stageMissingSpecials(s);
    rememberSpecialNumbers(s);
    return staged;
}
