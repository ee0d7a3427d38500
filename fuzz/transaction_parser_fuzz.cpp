// libFuzzer target: the transaction parser, driven through the engine's steps as the engine
// tests drive it. One run over a temporary program folder is built once per process, with a few
// categories, classes and accounts; each input is opened as the chosen file and staged inside a
// database transaction that is rolled back, so that every input meets the same database. An uncaught
// TallivarError aborts: bad input must end in a message, never in an unexpected failure.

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
#include "import/steps/stage_transactions.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

constexpr int Checking = 1;

struct Session {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportSession> run;
    QString file = home.path("fuzz.qif");
    qint64 checkingRecno = 0;

    Session() {
        home.host.puQIFfiletype = 1;
        run = openRun(home.host, dialogs);
        Bookkeeping& bk = run->bookkeeping();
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

// A step that stages nothing for review says why: a message, or the errors it logged for Show
// Errors.
void checkSaidWhy(const TransactionsStaged& staged, const ImportSession& run,
                  const RecordingDialogs& dialogs) {
    if (staged.done() || !staged.messages.empty() || !dialogs.messages.empty()) return;
    if (staged.showErrors && !run.workspace().wkerrlog.isEmpty()) return;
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
    ImportSession& run = *s.run;
    QFile f(s.file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write the input file");
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();

    takeQifFile(run, s.file);
    writetransfer(run);
    // The source and the date layout vary with the input's length, so that one input always
    // meets the same ones.
    StagingRequest request;
    request.source = size % 2 == 0 ? QifSource::Quicken : QifSource::MsMoney;
    const int layout = static_cast<int>(size / 2 % 3);
    request.mmddyy = layout == 0;
    request.ddmmyy = layout == 1;
    request.yymmdd = layout == 2;
    request.account =
        BksRow{QStringLiteral("Checking"), 1, Checking, QString::fromLatin1(ExistingYes), s.checkingRecno};
    {
        Transaction rolledBack(run.database());
        const TransactionsStaged staged = stageTransactions(run, request);
        checkStaging(run.workspace().staged);
        checkSaidWhy(staged, run, s.dialogs);
    }
    s.dialogs = RecordingDialogs();
    return 0;
}
