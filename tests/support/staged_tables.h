#pragma once

#include <QByteArrayView>
#include <QString>
#include <deque>
#include <ostream>
#include <string_view>
#include <vector>

#include "data/staged_transactions.h"

// The staged tables whole, for the small stagings of tests. The rows' texts view the staging's
// bytes: they last until it changes.
inline std::vector<NewTran> stagedTransactions(const StagedTransactions& staged) {
    std::vector<NewTran> rows;
    staged.forEachTransaction([&](const NewTran& t) { rows.push_back(t); });
    return rows;
}

inline std::vector<NewElt> stagedElements(const StagedTransactions& staged) {
    std::vector<NewElt> rows;
    staged.forEachElement([&](const NewElt& e) { rows.push_back(e); });
    return rows;
}

inline std::vector<NewTag> stagedTags(const StagedTransactions& staged) {
    std::vector<NewTag> rows;
    staged.forEachTag([&](const NewTag& t) { rows.push_back(t); });
    return rows;
}

// Keeps the UTF-8 bytes of texts that rows view until the test stages them.
class KeptTexts {
public:
    QByteArrayView operator()(const QString& text) { return kept_.emplace_back(text.toUtf8()); }

private:
    std::deque<QByteArray> kept_;  // never moves what it holds
};

// A staged text as the QString a test compares it with.
inline QString textOf(QByteArrayView utf8) { return QString::fromUtf8(utf8); }

// GoogleTest shows a staged text as its bytes in quotes.
inline void PrintTo(QByteArrayView utf8, std::ostream* out) {
    *out << '"' << std::string_view(utf8.data(), static_cast<size_t>(utf8.size())) << '"';
}
