#include "screens/screen_table.h"

#include "import/models/review_screen.h"
#include "screens/bs419s02.h"

QHash<QString, QtNavigator::Factory> screenTable() {
    return {
        {QStringLiteral("BS419S02"),
         [](ScreenModel& model, QWidget* parent) -> QWidget* {
             return new BS419S02(static_cast<ReviewScreen&>(model), parent);
         }},
    };
}
