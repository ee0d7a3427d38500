#include "services/safe_links.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool isWeb(const QUrl& url) {
    return (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// ".." anywhere in the path, also written as %2e%2e, which a server may decode after the
// address has been checked.
bool climbs(const QString& path) {
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    // Whole segments are compared, so a name like "a..b" passes while "a/../b" does not.
    // Backslashes separate segments as well.
    for (const QString& segment : decoded.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (segment == QLatin1String("..")) return true;
    return false;
}

bool isUnder(const QString& path, const QString& folder) {
    // The closing slash keeps a sibling out: "/guide2/a.htm" starts with "/guide" but not with
    // "/guide/".
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

}  // namespace

std::optional<QUrl> remoteGuideUrl(const QString& base, const QString& page) {
    QUrl root(base.trimmed(), QUrl::StrictMode);
    const QString relative = page.trimmed();
    if (!root.isValid() || !isWeb(root) || relative.isEmpty() || climbs(relative)) return std::nullopt;
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\'))) return std::nullopt;
    const QUrl link(relative, QUrl::StrictMode);
    if (!link.isValid() || !link.scheme().isEmpty() || !link.host().isEmpty()) return std::nullopt;
    // Resolving replaces whatever follows the last slash of the base path. For base path "/guide"
    // and page "a.htm" the result would be "/a.htm"; with the slash added it is "/guide/a.htm".
    if (!root.path().endsWith(QLatin1Char('/'))) root.setPath(root.path() + QLatin1Char('/'));
    root.setQuery(QString());
    root.setFragment(QString());
    const QUrl target = root.resolved(link);
    if (target.scheme() != root.scheme() || target.host() != root.host() || target.port() != root.port() ||
        !isUnder(target.path(), root.path()))
        return std::nullopt;
    return target;
}

std::optional<QUrl> localGuideUrl(const QString& folder, const QString& page) {
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder)) return std::nullopt;
    QString relative = page.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The fragment is cut off before the path checks, otherwise "a.htm#part" would be looked up as
    // a file name with the suffix "htm#part". It is put back on the finished link.
    const qsizetype hash = relative.indexOf(QLatin1Char('#'));
    const QString fragment = hash < 0 ? QString() : relative.mid(hash + 1);
    if (hash >= 0) relative.truncate(hash);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || climbs(relative)) return std::nullopt;

    const QString root = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (!isUnder(joined, root)) return std::nullopt;
    const QFileInfo file(joined);
    const QString suffix = file.suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html") && suffix != QLatin1String("pdf"))
        return std::nullopt;
    // A symbolic link inside the guide must not lead out of it.
    const QString real = file.canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    // A canonical path is empty when the file does not exist, so this also refuses missing pages.
    // The root is resolved too, because a guide folder that is itself reached through a symbolic
    // link would otherwise never match.
    if (real.isEmpty() || realRoot.isEmpty() || !QFileInfo(real).isFile() || !isUnder(real, realRoot))
        return std::nullopt;
    QUrl url = QUrl::fromLocalFile(real);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

bool isSafeMessageLink(const QUrl& link) {
    if (!link.isValid()) return false;
    if (link.scheme() == QLatin1String("mailto")) return link.path().contains(QLatin1Char('@'));
    return isWeb(link);
}
