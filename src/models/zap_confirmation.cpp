#include "models/zap_confirmation.h"

#include "core/host.h"
#include "import/import_run.h"

ZapConfirmation::ZapConfirmation(ImportRun& session, ScreenServices& services)
    : ActionConfirmation(QStringLiteral("BS419S06"), session, services,
                         QStringLiteral("ALL data will be deleted from this database"),
                         QStringLiteral("I wish to delete ALL data  in this database"),
                         QStringLiteral("Delete ALL data")) {
    const Host& host = session.host();
    state().declare(
        QStringLiteral("lblDataSource"),
        QStringLiteral("Data Source") + (host.isCoreDataFolder() ? QStringLiteral(": Core data folder")
                                                                 : QStringLiteral(": ") + host.fipath));
    // What a ZAP keeps: the person decides knowing the way back.
    state().declare(
        QStringLiteral("lblSafetyCopy"),
        QStringLiteral("Before anything is deleted, a safety copy of the database is made beside it, "
                       "as tallivar-before-zap-YYYYMMDD-HHMMSS.db"));
}
