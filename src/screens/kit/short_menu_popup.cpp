#include "screens/kit/short_menu_popup.h"

#include <QMenu>
#include <QWidget>

namespace {

// "Text Help" with access key T: "&Text Help".
QString withAccessKey(const MenuEntry& entry) {
    QString text = entry.prompt;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The key is sought after the text's own ampersands are doubled: "Cut & Paste" with key P
    // becomes "Cut && &Paste". A key that is null or not in the text leaves the line without an
    // underline.
    const qsizetype at = text.indexOf(entry.accessKey, 0, Qt::CaseInsensitive);
    if (!entry.accessKey.isNull() && at >= 0) text.insert(at, QLatin1Char('&'));
    return text;
}

}  // namespace

void attachShortMenu(QWidget& control, std::function<ShortMenu()> menu,
                     std::function<void(const std::function<void()>&)> run) {
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&control, &QWidget::customContextMenuRequested, &control,
                     [&control, menu = std::move(menu), run = std::move(run)](const QPoint& at) {
                         const ShortMenu entries = menu();
                         if (entries.empty()) return;
                         QMenu popup(&control);
                         popup.setObjectName(control.objectName() + QStringLiteral("Menu"));
                         popup.setToolTipsVisible(true);
                         std::function<void()> chosen;
                         for (const MenuEntry& entry : entries) {
                             if (entry.isSeparator()) {
                                 popup.addSeparator();
                                 continue;
                             }
                             QAction* line = popup.addAction(withAccessKey(entry));
                             line->setEnabled(entry.enabled);
                             if (!entry.enabled && !entry.reason.isEmpty()) line->setToolTip(entry.reason);
                             QObject::connect(line, &QAction::triggered, &popup,
                                              [&chosen, &entry] { chosen = entry.chosen; });
                         }
                         popup.exec(control.mapToGlobal(at));
                         // The action runs once the menu is gone, as the line it opens may be a screen.
                         if (chosen) run(chosen);
                     });
}
