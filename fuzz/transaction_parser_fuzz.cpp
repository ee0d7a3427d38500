// libFuzzer target: the transaction parser, driven as its tests drive it. One main screen model
// over a temporary program folder is built once per process, with a few categories, classes
// and accounts; each input is written as the chosen file and the Transactions step runs over
// it inside a database transaction that is rolled back, so that every input meets the same
// database. An uncaught TallivarError aborts: bad input must end in a message, never in an
// unexpected failure.

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/reference/account_list.h"
#include "import/reference/builtin_categories.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

constexpr int Checking = 1;

struct Session {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    QString file = home.path("fuzz.qif");
    qint64 checkingRecno = 0;

    Session() {
        home.host.puQIFfiletype = 1;
        wizard = openWizard(home.host, dialogs);
        wizard->setRemembersFolder(false);
        Bookkeeping& bk = wizard->bookkeeping();
        const struct {
            int catno, dadno;
            const char* code;
        } categories[] = {{1, 0, "Food"},      {2, 1, "Dining"},      {3, 0, "Home"},
                          {4, 3, "Repair"},    {5, 4, "Roof"},        {6, 0, "Salary"},
                          {89, 0, "TRANSFER"}, {90, 0, "BROKEN XFR"}, {91, 0, "UNCODED"}};
        for (const auto& c : categories) {
            bk.add(CatCode{0, c.catno, c.code, c.code});
            bk.add(CatStru{0, c.dadno, c.catno});
        }
        bk.add(TagCode{0, 1, "Class1", "Class one"});
        bk.add(TagCode{0, 2, "Business", "Business"});
        for (const auto& [bankno, name] : {std::pair{Checking, "Checking"}, std::pair{2, "Savings"}}) {
            Bank b;
            b.bankno = bankno;
            b.bank_desc = name;
            b.laststatno = 1;
            const qint64 recno = bk.add(b);
            if (bankno == Checking) checkingRecno = recno;
            BankStat s;
            s.bankno = bankno;
            s.statno = 1;
            bk.add(s);
        }
    }
};

Session* session = nullptr;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "transaction_parser_fuzz: %s\n", what);
    std::abort();
}

// Every staged element belongs to a staged transaction, every tag to a staged element.
void checkStaging(const StagedTransactions& staged) {
    QSet<int> transnos;
    staged.forEachTransaction([&](const NewTran& t) { transnos.insert(t.transno); });
    QSet<QPair<int, int>> elements;
    staged.forEachElement([&](const NewElt& e) {
        if (!transnos.contains(e.transno)) fail("an element of no staged transaction");
        elements.insert({e.transno, e.eltno});
    });
    staged.forEachTag([&](const NewTag& t) {
        if (!elements.contains({t.transno, t.eltno})) fail("a tag of no staged element");
    });
}

// A step that does not hand the file to the review says why: a message, or the errors it
// logged behind a visible Show Errors.
void checkSaidWhy(ImportWizard& w, const RecordingDialogs& dialogs) {
    if (recordingNavigator(w).timesOpened("BS419S02") > 0 || !dialogs.messages.empty()) return;
    if (w.state().isVisible("cmdShowErrs") && !w.workspace().wkerrlog.isEmpty()) return;
    fail("the step stopped without a word");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    session = new Session;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session& s = *session;
    ImportWizard& w = *s.wizard;
    QFile f(s.file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write the input file");
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();

    // The source and the date layout vary with the input's length, so that one input always
    // meets the same ones.
    w.state().setValue("OG1", size % 2 == 0 ? 1 : 2);
    s.dialogs.files.push_back(s.file);
    w.getFile();
    writetransfer(w.session());
    const char* boxes[] = {"chkmmddyy", "chkddmmyy", "chkyymmdd"};
    for (int i = 0; i < 3; ++i) w.setDateBox(boxes[i], i == static_cast<int>(size / 2 % 3));
    w.setAccountList({{QStringLiteral("Checking"), 1, Checking, ExistingYes, s.checkingRecno}});
    {
        Transaction rolledBack(w.database());
        runTransactionsStep(w);
        checkStaging(w.workspace().staged);
        checkSaidWhy(w, s.dialogs);
    }
    s.dialogs = RecordingDialogs();
    return 0;
}
