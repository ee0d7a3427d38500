#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "core/dialogs.h"

struct GuideLink;
struct Host;

// What a User Guide code opens, or why it opens nothing.
struct GuidePage {
    std::optional<QUrl> url;
    QString errorReference;  // set when url is not: what the "Cannot show Web Page" message says
};

// The page of a uglinks row in the guide chosen: "R" the on-line guide under ugRemPath,
// anything else the local copy under ugLocPath. Only a safe link is given (services/safe_links.h).
GuidePage pageOf(const Host& host, const GuideLink& link, const QString& which);
// The same for a User Guide code, looked up in uglinks.
GuidePage guidePage(const Host& host, const QString& code, const QString& which);

// The folder of the local guide as an absolute path: ugLocPath with the program-folder
// shorthand expanded, a relative path taken from the program folder.
QString localGuideFolder(const Host& host);

// "Cannot show Web Page" with the error reference and where to report it.
Message cannotShowWebPage(const Host& host, const QString& errorReference);

// showUGpage: opens the page of the User Guide code, or says why it cannot. A maintainer whose
// row has no on-line address gets the whole of uglinks to fill instead.
void showUGpage(const Host& host, Dialogs& dialogs, const QString& code, const QString& which);

// A link followed in a message text: opened when it is a web page or a mail address.
void openMessageLink(const Host& host, Dialogs& dialogs, const QUrl& link);
