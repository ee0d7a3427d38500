#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Links built from stored text (uglinks rows, message texts, host settings) are opened only
// when they cannot lead anywhere but where they are meant to.

// The page of the on-line guide: `page` relative to the http or https address `base`, and
// still under it once resolved. Nothing for an empty or non-web base, an empty page, a page
// with a scheme or host of its own, or one that climbs out of the base with "..".
std::optional<QUrl> remoteGuideUrl(const QString& base, const QString& page);

// The page of the local guide: an existing .htm, .html or .pdf file under `folder` (an
// absolute path), `page` joined to it and cleaned, symbolic links followed. A "#part" after the
// file name is kept as the link's fragment.
std::optional<QUrl> localGuideUrl(const QString& folder, const QString& page);

// A link inside a message text: http or https with a host, or mailto with an address.
bool isSafeMessageLink(const QUrl& link);
