#include "services/screen_protocol.h"

#include <QHash>

const ScreenProtocol& screenProtocol(const QString& screen) {
    static const ScreenProtocol none;
    static const ScreenProtocol mainScreen{true, true, true, true};
    static const ScreenProtocol reviewScreens{true, true, false, true};
    static const ScreenProtocol plain{false, false, false, true};
    static const QHash<QString, ScreenProtocol> table = {
        {QStringLiteral("BS419S00"), none},          {QStringLiteral("BS419S01"), mainScreen},
        {QStringLiteral("BS419S02"), reviewScreens}, {QStringLiteral("BS419S03"), reviewScreens},
        {QStringLiteral("BS419S04"), reviewScreens}, {QStringLiteral("BS419S06"), plain},
        {QStringLiteral("BS419S07"), plain},         {QStringLiteral("BS100S04"), plain},
        {QStringLiteral("BS419S08"), reviewScreens}, {QStringLiteral("BS000S01"), none},
    };
    const auto found = table.constFind(screen);
    return found == table.constEnd() ? none : *found;
}
