#include "services/user_guide.h"

#include <QDir>
#include <memory>

#include "core/host.h"
#include "data/guide_links.h"
#include "services/desktop_folders.h"
#include "services/safe_links.h"

namespace {

bool isOnline(const QString& which) { return which == QLatin1String("R"); }

// A maintainer fills uglinks in the browse window; each edit is written at once.
void browseLinksToEdit(const Host& host, Dialogs& dialogs) {
    // Both lambdas below hold these pointers, so the store and the rows live as long as a copy of
    // the table does, and an edit shows in the cells read afterwards.
    auto links = std::make_shared<GuideLinks>(host.programFolder);
    auto rows = std::make_shared<std::vector<GuideLink>>(links->all());
    const std::vector<QString>& fields = GuideLinks::fieldNames();
    BrowseTable table;
    table.title = QStringLiteral("UGLINKS");
    for (const QString& f : fields) table.columns << f;
    table.rowCount = static_cast<int>(rows->size());
    table.cell = [rows](int row, int column) {
        const GuideLink& l = (*rows)[static_cast<size_t>(row)];
        // The column number indexes this array and the one in edit, so both must keep the order of
        // GuideLinks::fieldNames(), which gives the headings.
        const QString* values[] = {&l.callcode, &l.descript, &l.UGremURL, &l.UGlocURL};
        return *values[column];
    };
    table.edit = [links, rows](int row, int column, const QString& value) {
        GuideLink& l = (*rows)[static_cast<size_t>(row)];
        QString* values[] = {&l.callcode, &l.descript, &l.UGremURL, &l.UGlocURL};
        *values[column] = value;
        links->update(l);
    };
    dialogs.browse(table);
}

}  // namespace

QString localGuideFolder(const Host& host) {
    const QString folder = getGoodPath(host, host.ugLocPath.trimmed());
    // Returned early because absoluteFilePath of an empty name would give the program folder
    // itself as the guide.
    if (folder.isEmpty()) return {};
    return QDir::cleanPath(QDir(host.programFolder).absoluteFilePath(folder));
}

GuidePage pageOf(const Host& host, const GuideLink& link, const QString& which) {
    if (isOnline(which)) {
        if (host.ugRemPath.trimmed().isEmpty())
            return {std::nullopt,
                    QStringLiteral("no address of the on-line User Guide (ugRemPath) for ") + link.callcode};
        if (const std::optional<QUrl> url = remoteGuideUrl(host.ugRemPath, link.UGremURL)) return {url, {}};
        return {std::nullopt, QStringLiteral("the on-line page \"%1\" of %2 is not a page under %3")
                                  .arg(link.UGremURL.trimmed(), link.callcode, host.ugRemPath.trimmed())};
    }
    const QString folder = localGuideFolder(host);
    if (const std::optional<QUrl> url = localGuideUrl(folder, link.UGlocURL)) return {url, {}};
    return {std::nullopt, QStringLiteral("the local page \"%1\" of %2 is not a page of the User Guide in %3")
                              .arg(link.UGlocURL.trimmed(), link.callcode, folder)};
}

GuidePage guidePage(const Host& host, const QString& code, const QString& which) {
    const std::optional<GuideLink> link = GuideLinks(host.programFolder, GuideLinks::Reading{}).find(code);
    if (!link) return {std::nullopt, QStringLiteral("URL record not found in UGLINKS for ") + code};
    return pageOf(host, *link, which);
}

Message cannotShowWebPage(const Host& host, const QString& errorReference) {
    return {QStringLiteral("Warning"),
            QStringLiteral(
                "Cannot show Web Page\n\nERROR reference: %1\nPlease report this error to %2 quoting the "
                "error reference")
                .arg(errorReference, host.supportSite),
            Icon::Question};
}

void showUGpage(const Host& host, Dialogs& dialogs, const QString& code, const QString& which) {
    std::optional<GuideLink> link = GuideLinks(host.programFolder, GuideLinks::Reading{}).find(code);
    if (!link) {
        dialogs.message(
            cannotShowWebPage(host, QStringLiteral("URL record not found in UGLINKS for ") + code));
        return;
    }
    if (link->UGremURL.trimmed().isEmpty() && host.meridoguy) {
        browseLinksToEdit(host, dialogs);
        return;
    }
    const GuidePage page = pageOf(host, *link, which);
    if (!page.url) {
        dialogs.message(cannotShowWebPage(host, page.errorReference));
        return;
    }
    if (!dialogs.openLink(*page.url))
        dialogs.message(cannotShowWebPage(
            host, QStringLiteral("the system could not open %1 for %2").arg(page.url->toString(), code)));
}

void openMessageLink(const Host& host, Dialogs& dialogs, const QUrl& link) {
    if (!isSafeMessageLink(link)) {
        dialogs.message(
            cannotShowWebPage(host, QStringLiteral("links of this kind are not opened: ") + link.toString()));
        return;
    }
    if (!dialogs.openLink(link))
        dialogs.message(
            cannotShowWebPage(host, QStringLiteral("the system could not open ") + link.toString()));
}
