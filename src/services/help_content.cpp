#include "services/help_content.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/host.h"
#include "core/install_paths.h"
#include "data/database.h"
#include "data/guide_links.h"
#include "data/message_store.h"
#include "data/syspaths.h"
#include "data/tallivar_error.h"
#include "data/user_prefs.h"

namespace {

[[noreturn]] void refuse(const QString& file, const QString& why) {
    throw TallivarError(ErrorNumber::TableCorrupted, QStringLiteral("%1: %2").arg(file, why), {},
                        QStringLiteral("loadProgramHelp"));
}

// The object of a JSON file; nothing when the file is not there.
std::optional<QJsonObject> readObject(const QString& file) {
    QFile f(file);
    // Absence is tested before opening, so that a missing file counts as nothing to load while a
    // file that exists but cannot be opened is refused.
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) refuse(file, f.errorString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError) refuse(file, error.errorString());
    if (!doc.isObject()) refuse(file, QStringLiteral("not a JSON object"));
    return doc.object();
}

// A text written as one string or as an array of lines.
QString textOf(const QJsonValue& value) {
    // A missing value or one that is not a string becomes an empty text here, not an error; an
    // array such as ["a", "b"] becomes two lines.
    if (!value.isArray()) return value.toString();
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) lines << line.toString();
    return lines.join(QLatin1Char('\n'));
}

QJsonArray rowsOf(const QString& file, const QJsonObject& object, const char* key) {
    const QJsonValue rows = object.value(QLatin1String(key));
    if (!rows.isArray()) refuse(file, QStringLiteral("no array \"%1\"").arg(QLatin1String(key)));
    return rows.toArray();
}

QString codeOf(const QString& file, const QJsonObject& row) {
    const QString code = row.value(QStringLiteral("callcode")).toString().trimmed();
    if (code.isEmpty() || code.size() > 10)
        refuse(file, QStringLiteral("a row without a call code of 1 to 10 characters"));
    return code;
}

void loadMessages(Database& db, const QString& file, const QJsonObject& content) {
    MessageStore store(db);
    // The language number stands once at the top of the file and is given to each of its messages;
    // it is 0 when the file does not name one.
    const int altlangno = content.value(QStringLiteral("altlangno")).toInt();
    for (const QJsonValue& value : rowsOf(file, content, "messages")) {
        const QJsonObject row = value.toObject();
        store.add(StoredMessage{codeOf(file, row), altlangno, textOf(row.value(QStringLiteral("mesage"))),
                                textOf(row.value(QStringLiteral("omesage"))),
                                row.value(QStringLiteral("descript")).toString()});
    }
}

// A row names one page, the same for the on-line guide and the local copy.
void loadGuideLinks(Database& db, const QString& file, const QJsonObject& content) {
    GuideLinks links(db);
    for (const QJsonValue& value : rowsOf(file, content, "uglinks")) {
        const QJsonObject row = value.toObject();
        const QString page = row.value(QStringLiteral("page")).toString();
        links.add(
            GuideLink{0, codeOf(file, row), row.value(QStringLiteral("descript")).toString(), page, page});
    }
}

}  // namespace

// On one connection, and what is missing in one transaction: each table on its own opened the
// file and synced a commit of its own. The connection is the one the guide links open. Tables
// that hold their texts already are only read, so a program folder the user may not write
// still serves its help.
void loadProgramHelp(const QString& programFolder, const QString& dataFolder) {
    if (dataFolder.isEmpty()) return;
    const QDir help(QDir(dataFolder).filePath(QStringLiteral("help")));
    const QString messagesFile = help.filePath(QStringLiteral("messages.json"));
    const QString linksFile = help.filePath(QStringLiteral("uglinks.json"));
    bool messagesMissing = false, linksMissing = false;
    {
        const auto reading = Database::openToRead(programFolder, Database::Folder::CoreData);
        messagesMissing = MessageStore(*reading).isEmpty();
        linksMissing = GuideLinks(*reading).isEmpty();
    }
    const std::optional<QJsonObject> messages = messagesMissing ? readObject(messagesFile) : std::nullopt;
    const std::optional<QJsonObject> links = linksMissing ? readObject(linksFile) : std::nullopt;
    if (!messages && !links) return;
    const auto db = Database::open(programFolder);
    Transaction tx(*db);
    if (messages) loadMessages(*db, messagesFile, *messages);
    if (links) loadGuideLinks(*db, linksFile, *links);
    tx.commit();
}

void takeStoredGuideChoices(Host& host) {
    // A blank stored choice counts as none and leaves the host's present value alone, as does a
    // blank guide folder below.
    if (const std::optional<QString> choice = UserPrefs(host.programFolder).UserGuid(host.puusercd);
        choice && !choice->trimmed().isEmpty())
        host.puUserGuid = choice->trimmed();
    const QString folder = Syspaths(host.programFolder).UGlocpath().trimmed();
    if (!folder.isEmpty()) host.ugLocPath = folder;
}

void prepareHelp(Host& host) {
    loadProgramHelp(host.programFolder, programDataFolder());
    takeStoredGuideChoices(host);
}
