#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/bookkeeping.h"
#include "import/import_run.h"
#include "services/screen_services.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

// A loaded session whose staged transactions go to the account "Checking", as the review
// screen leaves it for the screens it opens.
struct StagedSessionFixture : ::testing::Test {
    static constexpr int Checking = 7;

    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run;
    ScreenServices services{home.host, dialogs};

    void SetUp() override {
        run = openRun(home.host, dialogs);
        Bank account;
        account.bankno = Checking;
        account.bank_desc = QStringLiteral("Checking");
        account.laststatno = 1;
        run->bookkeeping().add(account);
        session().run().bankno = Checking;
        dialogs.clear();
    }
    ImportRun& session() { return *run; }
    ScreenServices& screenServices() { return services; }
    StagedTransactions& store() { return run->workspace().staged; }

    // Stages a transaction numbered after the last one; its row number.
    qint64 stage(NewTran t) {
        t.transno = t.transno ? t.transno : store().highestTransno() + 1;
        return store().add(t);
    }
    void stage(NewElt e) { store().add(e); }
};
