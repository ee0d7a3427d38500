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
    if (code.isEmpty() || code.size() > 10) refuse(file, QStringLiteral("a row without a call code of 1 to 10 characters"));
    return code;
}

void loadMessages(const QString& programFolder, const QString& file) {
    MessageStore store(programFolder);
    if (!store.isEmpty()) return;
    const std::optional<QJsonObject> content = readObject(file);
    if (!content) return;
    const int altlangno = content->value(QStringLiteral("altlangno")).toInt();
    Transaction tx(store.database());
    for (const QJsonValue& value : rowsOf(file, *content, "messages")) {
        const QJsonObject row = value.toObject();
        store.add(StoredMessage{codeOf(file, row), altlangno, textOf(row.value(QStringLiteral("mesage"))),
                                textOf(row.value(QStringLiteral("omesage"))),
                                row.value(QStringLiteral("descript")).toString()});
    }
    tx.commit();
}

// A row names one page, the same for the on-line guide and the local copy.
void loadGuideLinks(const QString& programFolder, const QString& file) {
    GuideLinks links(programFolder);
    if (!links.isEmpty()) return;
    const std::optional<QJsonObject> content = readObject(file);
    if (!content) return;
    Transaction tx(links.database());
    for (const QJsonValue& value : rowsOf(file, *content, "uglinks")) {
        const QJsonObject row = value.toObject();
        const QString page = row.value(QStringLiteral("page")).toString();
        links.add(GuideLink{0, codeOf(file, row), row.value(QStringLiteral("descript")).toString(), page, page});
    }
    tx.commit();
}

}  // namespace

void loadProgramHelp(const QString& programFolder, const QString& dataFolder) {
    if (dataFolder.isEmpty()) return;
    const QDir help(QDir(dataFolder).filePath(QStringLiteral("help")));
    loadMessages(programFolder, help.filePath(QStringLiteral("messages.json")));
    loadGuideLinks(programFolder, help.filePath(QStringLiteral("uglinks.json")));
}

void takeStoredGuideChoices(Host& host) {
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
