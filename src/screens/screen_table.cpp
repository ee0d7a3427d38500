#include "screens/screen_table.h"

#include "import/models/bypass_confirmation.h"
#include "import/models/review_screen.h"
#include "import/models/zap_confirmation.h"
#include "screens/bs419s02.h"
#include "screens/bs419s06.h"
#include "screens/bs419s07.h"

QHash<QString, QtNavigator::Factory> screenTable() {
    return {
        {QStringLiteral("BS419S02"),
         [](ScreenModel& model, QWidget* parent) -> QWidget* {
             return new BS419S02(static_cast<ReviewScreen&>(model), parent);
         }},
        {QStringLiteral("BS419S06"),
         [](ScreenModel& model, QWidget* parent) -> QWidget* {
             return new BS419S06(static_cast<ZapConfirmation&>(model), parent);
         }},
        {QStringLiteral("BS419S07"),
         [](ScreenModel& model, QWidget* parent) -> QWidget* {
             return new BS419S07(static_cast<BypassConfirmation&>(model), parent);
         }},
    };
}
