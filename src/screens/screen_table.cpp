#include "screens/screen_table.h"

#include "models/bypass_confirmation.h"
#include "models/guide_options.h"
#include "models/help_message.h"
#include "models/imports_screen.h"
#include "models/opening_balance_editor.h"
#include "models/review_screen.h"
#include "models/split_view.h"
#include "models/zap_confirmation.h"
#include "screens/bs000s01.h"
#include "screens/bs100s04.h"
#include "screens/bs419s02.h"
#include "screens/bs419s03.h"
#include "screens/bs419s04.h"
#include "screens/bs419s06.h"
#include "screens/bs419s07.h"
#include "screens/bs419s08.h"

namespace {

template <class Screen, class Model>
QtNavigator::Factory windowOf() {
    return [](ScreenModel& model, QWidget* parent) -> QWidget* {
        return new Screen(static_cast<Model&>(model), parent);
    };
}

}  // namespace

QHash<QString, QtNavigator::Factory> screenTable() {
    return {
        {QStringLiteral("BS000S01"), windowOf<BS000S01, HelpMessage>()},
        {QStringLiteral("BS100S04"), windowOf<BS100S04, GuideOptions>()},
        {QStringLiteral("BS419S02"), windowOf<BS419S02, ReviewScreen>()},
        {QStringLiteral("BS419S03"), windowOf<BS419S03, SplitView>()},
        {QStringLiteral("BS419S04"), windowOf<BS419S04, OpeningBalanceEditor>()},
        {QStringLiteral("BS419S06"), windowOf<BS419S06, ZapConfirmation>()},
        {QStringLiteral("BS419S07"), windowOf<BS419S07, BypassConfirmation>()},
        {QStringLiteral("BS419S08"), windowOf<BS419S08, ImportsScreen>()},
    };
}
