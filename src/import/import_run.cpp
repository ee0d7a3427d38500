#include "import/import_run.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/network_folders.h"
#include "services/error_messages.h"
#include "services/error_trap.h"

namespace {

const QStringList BookkeepingShared = {"banks", "bankstat", "trans", "expelts", "tags", "tagcodes"};
const QStringList BookkeepingExclusive = {"catcodes", "catstru"};

}  // namespace

ImportRun::ImportRun(Host& host, Dialogs& dialogs) : host_(host), dialogs_(&dialogs) {
    ErrorTrapSetup setup;
    setup.programFolder = host_.programFolder;
    setup.commonFolder = host_.commonFolder();
    setup.supportSite = host_.supportSite;
    setup.closeAll = [this] { closeTables(); };
    setup.quit = [this] {
        ended_ = true;
        emit quitRequested();
    };
    setup.closeScreens = [this] { emit closeScreensRequested(); };
    trap_ = std::make_unique<ErrorTrap>(dialogs, setup);
}

ImportRun::~ImportRun() { closeTables(); }

void ImportRun::load() {
    closeTables();
    // The handlers are set and cleared again: the tables open under the default handling.
    trap_->escapeHook().install({QStringLiteral("etrap"), [] {}});
    host_.progname = QStringLiteral("BS419");
    trap_->setonerror(host_.progname);
    trap_->errorHook().clear();
    trap_->escapeHook().clear();
    NetworkFolders::setAllowed(host_.allowNetworkFolder);
    db_ = Database::open(host_.dataFolder(), host_.dataFolderKind());
    if (const std::optional<QString> notice = NetworkFolders::takeNotice())
        dialogs_->message({QStringLiteral("Information"), *notice, Icon::Information});
    holds_ = std::make_unique<TableHolds>(db_->folder());
    holds_->holdAll(BookkeepingExclusive, HoldMode::Exclusive);
    holds_->holdAll(BookkeepingShared, HoldMode::Shared);
    bookkeeping_ = std::make_unique<Bookkeeping>(*db_);
    run_ = RunValues();
}

void ImportRun::reportLoadFailure(const TallivarError& e) {
    if (e.number() == ErrorNumber::FileInUse) {
        closeTables();
        // The standard text, then which table and who has it.
        dialogs_->message({ErrorMessages::Title,
                           ErrorMessages::errtrapaText(e.number()) + "\n\n" + e.message(),
                           Icon::Exclamation});
        ended_ = true;
        emit quitRequested();
        return;
    }
    trap_->errtrapa(host_.progname.isEmpty() ? QStringLiteral("BS419") : host_.progname, e);
}

bool ImportRun::errorTrapInForce() const {
    const auto* h = trap_->errorHook().installed();
    return h && h->name == QLatin1String("errtrapa");
}

int ImportRun::rebuildWorkspace() { return ::mktempfils(workspace_, *bookkeeping_, props_.counters); }

void ImportRun::closeTables() {
    bookkeeping_.reset();
    holds_.reset();
    db_.reset();
}
