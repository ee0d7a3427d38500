#pragma once

#include <QWidget>
#include <memory>

#include "core/install_paths.h"
#include "data/bookkeeping.h"
#include "models/bypass_confirmation.h"
#include "models/guide_options.h"
#include "models/help_message.h"
#include "models/imports_screen.h"
#include "models/opening_balance_editor.h"
#include "models/review_screen.h"
#include "models/split_view.h"
#include "models/start_screen.h"
#include "models/zap_confirmation.h"
#include "screens/bs000s01.h"
#include "screens/bs100s04.h"
#include "screens/bs419s00.h"
#include "screens/bs419s01.h"
#include "screens/bs419s02.h"
#include "screens/bs419s03.h"
#include "screens/bs419s04.h"
#include "screens/bs419s06.h"
#include "screens/bs419s07.h"
#include "screens/bs419s08.h"
#include "services/screen_services.h"
#include "services/shipped_content.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

// The models of every screen of the program over one session with the shipped texts and a
// staged account of an opening balance and a transaction of two splits; window() makes the
// window of a screen code over its model, as often as a test wants.
struct EveryScreen {
    static QStringList codes() {
        return {"BS419S00", "BS419S01", "BS419S02", "BS419S03", "BS419S04",
                "BS419S06", "BS419S07", "BS419S08", "BS000S01", "BS100S04"};
    }

    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<StartScreen> start;
    std::unique_ptr<ReviewScreen> review;
    std::unique_ptr<SplitView> split;
    std::unique_ptr<OpeningBalanceEditor> editor;
    std::unique_ptr<ZapConfirmation> zap;
    std::unique_ptr<BypassConfirmation> bypass;
    std::unique_ptr<HelpMessage> help;
    std::unique_ptr<GuideOptions> guide;
    std::unique_ptr<ImportsScreen> imports;

    explicit EveryScreen(bool otherLanguage = false) {
        constexpr int Checking = 7;
        loadShippedContent(home.path(), programDataFolder());
        home.host.puShowflag = true;
        home.host.eflag = 1;
        home.host.oflag = 2;
        home.host.PA_altlang = otherLanguage;
        wizard = openWizard(home.host, dialogs);
        Bank account;
        account.bankno = Checking;
        account.bank_desc = QStringLiteral("Checking");
        account.laststatno = 1;
        wizard->bookkeeping().add(account);
        wizard->bookkeeping().add(BankStat{0, Checking, 1, Money(), false, QDate(), QString()});
        wizard->run().bankno = Checking;
        wizard->session().setQifdata(
            QifLines::fromBytes("!Type:Bank\nD01/02/2005\nT25.00\nPOpening Balance\n^\n"));
        StagedTransactions& staged = wizard->workspace().staged;
        const qint64 opening = staged.add(NewTran{.transno = 1,
                                                  .beginrec = 2,
                                                  .paidto = "Opening Balance",
                                                  .AMOUNT = Money::fromCents(2500),
                                                  .cheqdt = QDate(2005, 1, 2),
                                                  .xType = "C",
                                                  .opngbalrec = true});
        staged.add(NewTran{.transno = 2,
                           .paidto = "Grocer",
                           .AMOUNT = Money::fromCents(5750),
                           .cheqdt = QDate(2005, 1, 3),
                           .xType = "D"});
        staged.add(
            NewElt{.transno = 2, .catcd = "Groceries", .paidto = "Grocer", .AMOUNT = Money::fromCents(7000)});
        staged.add(
            NewElt{.transno = 2, .catcd = "Refunds", .paidto = "Grocer", .AMOUNT = Money::fromCents(-1250)});
        start = std::make_unique<StartScreen>(home.host);
        review = std::make_unique<ReviewScreen>(wizard->session(), wizard->screenServices(),
                                                wizard->navigator(), false);
        review->open();
        split = std::make_unique<SplitView>(wizard->session(), wizard->screenServices(), 2);
        split->open();
        editor = std::make_unique<OpeningBalanceEditor>(wizard->session(), wizard->screenServices(), opening,
                                                        1, false);
        editor->open();
        zap = std::make_unique<ZapConfirmation>(wizard->session(), wizard->screenServices());
        bypass = std::make_unique<BypassConfirmation>(wizard->session(), wizard->screenServices(),
                                                      QStringLiteral("BS419S0702"));
        bypass->open();
        help = std::make_unique<HelpMessage>(wizard->session(), wizard->screenServices(),
                                             QStringLiteral("BS419S0202"));
        help->open();
        guide =
            std::make_unique<GuideOptions>(wizard->session(), wizard->screenServices(), wizard->navigator());
        guide->open();
        imports = std::make_unique<ImportsScreen>(wizard->session(), wizard->screenServices());
        imports->open();
    }

    std::unique_ptr<QWidget> window(const QString& code) {
        ScreenServices& services = wizard->screenServices();
        if (code == QLatin1String("BS419S00")) return std::make_unique<BS419S00>(*start, &services);
        if (code == QLatin1String("BS419S01")) {
            // Every step shown, as after an account list was read.
            wizard->setviz(true);
            wizard->state().setVisible(QStringLiteral("cmdBypass"), true);
            return std::make_unique<BS419S01>(*wizard);
        }
        if (code == QLatin1String("BS419S02")) return std::make_unique<BS419S02>(*review);
        if (code == QLatin1String("BS419S03")) return std::make_unique<BS419S03>(*split);
        if (code == QLatin1String("BS419S04")) return std::make_unique<BS419S04>(*editor);
        if (code == QLatin1String("BS419S06")) return std::make_unique<BS419S06>(*zap);
        if (code == QLatin1String("BS419S07")) return std::make_unique<BS419S07>(*bypass);
        if (code == QLatin1String("BS419S08")) return std::make_unique<BS419S08>(*imports);
        if (code == QLatin1String("BS000S01")) return std::make_unique<BS000S01>(*help);
        if (code == QLatin1String("BS100S04")) return std::make_unique<BS100S04>(*guide);
        qFatal("no screen %s", qPrintable(code));
    }
};
