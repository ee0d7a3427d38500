#include "cli/imports_command.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/text_table.h"
#include "core/host.h"
#include "data/database.h"
#include "data/import_history_queries.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "models/import_undo_conversation.h"
#include "services/error_trap.h"

namespace {

void printErr(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

void write(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
}

QString when(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString stateOf(const ImportEntry& e) {
    return e.undone ? QStringLiteral("undone") : QStringLiteral("posted");
}
QString modeOf(const ImportEntry& e) {
    return e.appending ? QStringLiteral("append") : QStringLiteral("normal");
}

}  // namespace

QJsonObject importJson(const ImportEntry& e) {
    return QJsonObject{{"import", e.importno},
                       {"when", when(e.importdt)},
                       {"user", e.usercd},
                       {"version", e.version},
                       {"file", e.filename},
                       {"size", e.filesize},
                       {"sha256", e.sha256},
                       {"source", e.source},
                       {"account", e.bank_desc},
                       {"bankno", e.bankno},
                       {"mode", modeOf(e)},
                       {"statement_option", e.statopt},
                       {"first_statement", e.firststat},
                       {"unreconciled", e.unreconc},
                       {"transactions", e.ntrans},
                       {"statements", e.nstats},
                       {"state", stateOf(e)},
                       {"undone_at", e.undone ? QJsonValue(when(e.undonedt)) : QJsonValue()},
                       {"undone_by", e.undone ? QJsonValue(e.undoneby) : QJsonValue()}};
}

int runImportsCommand(const Host& host, const ImportsOptions& options) {
    const QString folder = host.dataFolder();
    if (!host.isServerDataFolder() && !QFileInfo::exists(QDir(folder).filePath(Database::FileName))) {
        printErr(QStringLiteral("There is no database in %1 (bs419 init creates one)").arg(folder));
        return ExitCode::Refused;
    }
    try {
        // Opened for writing: a database of an earlier version gains the history table.
        const std::unique_ptr<Database> db = Database::open(folder, host.dataFolderKind());
        std::vector<ImportEntry> entries;
        for (ImportEntry& e : ImportHistoryQueries(*db).newestFirst())
            if (options.account.isEmpty() || e.bank_desc.compare(options.account, Qt::CaseInsensitive) == 0)
                entries.push_back(std::move(e));
        if (options.json) {
            QJsonArray list;
            for (const ImportEntry& e : entries) list.append(importJson(e));
            write(QJsonDocument(QJsonObject{{"imports", list}}).toJson(QJsonDocument::Indented));
            return ExitCode::Done;
        }
        TextTable table{
            {"import", "when", "user", "file", "account", "mode", "transactions", "statements", "state"},
            {true, false, true, false, false, false, true, true, false},
            {}};
        for (const ImportEntry& e : entries)
            table.rows.push_back({QString::number(e.importno), when(e.importdt), QString::number(e.usercd),
                                  QFileInfo(e.filename).fileName(), e.bank_desc, modeOf(e),
                                  QString::number(e.ntrans), QString::number(e.nstats), stateOf(e)});
        write(asText(table).toUtf8());
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    return ExitCode::Done;
}

int runUndoImportCommand(Host& host, const UndoImportOptions& options) {
    ConsoleDialogs dialogs(options.yes);
    ImportRun session(host, dialogs);
    bool trapped = false;
    QObject::connect(&session, &ImportRun::quitRequested, [&] { trapped = true; });
    UndoResult result;
    try {
        session.load();
    } catch (const TallivarError& e) {
        session.reportLoadFailure(e);
        trapped = true;
    }
    if (!trapped) {
        session.errorTrap().setonerror(host.progname);
        session.errorTrap().guarded([&] { result = undoImportConversation(session, options.importno); });
    }
    if (options.json) {
        QJsonArray messages;
        for (const auto& m : dialogs.shown())
            messages.append(QJsonObject{{"title", m.title}, {"text", m.text}});
        const QString outcome = trapped         ? QStringLiteral("error")
                                : result.undone ? QStringLiteral("undone")
                                                : QStringLiteral("refused");
        write(QJsonDocument(
                  QJsonObject{{"outcome", outcome},
                              {"import", options.importno},
                              {"account", result.account},
                              {"transactions", result.undone ? result.transactions : 0},
                              {"statements", result.undone ? result.statements : 0},
                              {"restored", result.undone ? result.restored : 0},
                              {"kept", QJsonArray::fromStringList(result.kept)},
                              {"safety_copy", result.undone ? QJsonValue(result.safetyCopy) : QJsonValue()},
                              {"messages", messages}})
                  .toJson(QJsonDocument::Indented));
    } else if (result.undone) {
        std::printf(
            "Undid import %d into %s: %d transactions and %d statements marked deleted; the data as it was "
            "is kept in %s\n",
            options.importno, qUtf8Printable(result.account), result.transactions, result.statements,
            qUtf8Printable(result.safetyCopy));
        std::fflush(stdout);
    }
    if (trapped) return ExitCode::Unexpected;
    return result.undone ? ExitCode::Done : ExitCode::Refused;
}
