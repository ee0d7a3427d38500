#include "services/balloon_table.h"

#include <QHash>

namespace {

// Every screen with the box has the balloons of the box and of its User Guide link.
std::vector<ControlBalloon> withBoxAndGuideLink(std::vector<ControlBalloon> specs) {
    specs.push_back({QStringLiteral("chkBalloons"), QStringLiteral("BLBALLOONS"), QStringLiteral("BL"),
                     BalloonSwitch::Box, BurstOnRightClick});
    specs.push_back({QStringLiteral("UGlink"), QStringLiteral("BLOPTIONS"), QStringLiteral("BL"),
                     BalloonSwitch::Box, BurstOnMouseDown});
    return specs;
}

// Shorthand for the common case: switched by the box and removed by a mouse press. Other
// combinations are written out in full.
ControlBalloon button(const char* control, const char* callcode, const char* placement) {
    return {QLatin1String(control), QLatin1String(callcode), QLatin1String(placement), BalloonSwitch::Box,
            BurstOnMouseDown};
}

QHash<QString, std::vector<ControlBalloon>> buildTable() {
    QHash<QString, std::vector<ControlBalloon>> table;
    table.insert(QStringLiteral("BS419S01"),
                 withBoxAndGuideLink(
                     {button("cmdGetFile", "BL419S0102", "TL"), button("cmdViewQIF", "BL419S0103", "TL"),
                      button("cmdShowCats", "BL419S0104", "TL"), button("cmdShowCLS", "BL419S0105", "TL"),
                      button("cmdShowErrs", "BL419S0106", "BL"), button("cmdMsgLog", "BL419S0107", "BL"),
                      button("cmdZAP", "BL419S0108", "BL"), button("cmdBypass", "BL419S0108", "BL")}));
    // The balloon of UnReconcile ALL shows only while the button can be pressed, as every
    // balloon does: a disabled control gets none.
    table.insert(QStringLiteral("BS419S02"),
                 withBoxAndGuideLink({{QStringLiteral("cmdUndoSTAT"), QStringLiteral("BLOPTIONS"),
                                       QStringLiteral("BL"), BalloonSwitch::Box, BurstOnRightClick}}));
    table.insert(QStringLiteral("BS419S03"), withBoxAndGuideLink({}));
    table.insert(QStringLiteral("BS419S04"), withBoxAndGuideLink({}));
    table.insert(QStringLiteral("BS419S08"), withBoxAndGuideLink({}));
    table.insert(QStringLiteral("BS000S01"),
                 {{QStringLiteral("UGlink"), QStringLiteral("BLBS000S01"), QStringLiteral("BLL"),
                   BalloonSwitch::ShowBalloons, BurstOnClick}});
    return table;
}

}  // namespace

const std::vector<ControlBalloon>& balloonsOf(const QString& screen) {
    // Both are static because a reference is returned: it stays valid after the call, and an
    // unknown screen gets a reference to the empty list.
    static const QHash<QString, std::vector<ControlBalloon>> table = buildTable();
    static const std::vector<ControlBalloon> none;
    const auto found = table.constFind(screen);
    return found == table.constEnd() ? none : *found;
}
