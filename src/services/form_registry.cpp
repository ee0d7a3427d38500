#include "services/form_registry.h"

#include <algorithm>

#include "core/dialogs.h"

FormRegistry::FormRegistry(const QString& sysissue) : mainForm_(mainFormName(sysissue)) {
    rows_.push_back({mainForm_, false, nullptr});
}

QString FormRegistry::mainFormName(const QString& sysissue) {
    return sysissue == QLatin1String("KV") ? QStringLiteral("MAINFRM4") : QStringLiteral("MAINFORM");
}

bool FormRegistry::isMainForm(const QString& name) {
    return name.startsWith(QLatin1String("MAINFORM")) || name.startsWith(QLatin1String("MAINFRM4"));
}

void FormRegistry::dropClosedScreens() {
    std::erase_if(rows_, [](const Row& r) { return !isMainForm(r.name) && !r.screen; });
}

const std::vector<FormRegistry::Row>& FormRegistry::rows() {
    dropClosedScreens();
    return rows_;
}

void FormRegistry::addtoformlist(RegisteredScreen* screen, const QString& name) {
    dropClosedScreens();
    if (isMainForm(name)) rows_.clear();
    rows_.push_back({name, false, screen});
}

bool FormRegistry::undoformlist(const QString& name, Dialogs& dialogs) {
    dropClosedScreens();
    std::vector<size_t> marked;  // from the last row down
    for (size_t i = rows_.size(); i-- > 0;) {
        const Row& row = rows_[i];
        if (row.name == name) break;
        if (row.chgpending && !dialogs.ask({QStringLiteral("Confirmation required"),
                                            QStringLiteral("Discard changes?"), Icon::Question})) {
            objfname = rows_.back().screen;
            objpfrmsx = static_cast<int>(rows_.size());
            return false;
        }
        if (!isMainForm(row.name)) marked.push_back(i);
    }
    if (marked.empty()) return true;
    const std::vector<Row> old = rows_;
    for (size_t i : marked)
        if (RegisteredScreen* screen = old[i].screen) screen->closeWindow();
    const size_t firstMarked = marked.back();
    rows_.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(firstMarked));
    if (rows_.empty()) rows_.push_back({mainForm_, false, nullptr});
    return true;
}

std::function<bool()> FormRegistry::walkToMainForm(Dialogs& dialogs) {
    // The returned function holds this registry and the dialogs by reference, so both must outlive
    // it.
    return [this, &dialogs] { return undoformlist(mainForm_, dialogs); };
}

void FormRegistry::chgpending(const QString& name, bool pending) {
    dropClosedScreens();
    const auto last =
        std::find_if(rows_.rbegin(), rows_.rend(), [&](const Row& r) { return r.name == name; });
    if (last != rows_.rend()) last->chgpending = pending;
}
