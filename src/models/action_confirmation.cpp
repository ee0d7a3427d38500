#include "models/action_confirmation.h"

namespace {
constexpr int GoOnOption = 1;
constexpr int CancelOption = 2;
}  // namespace

ActionConfirmation::ActionConfirmation(QString name, ImportRun& session, ScreenServices& services,
                                       const QString& heading, QString goOnOption, const QString& goOnCaption)
    : ScreenModel(std::move(name), Modality::Modal),
      session_(session),
      services_(services),
      options_{std::move(goOnOption), QStringLiteral("I wish to Cancel this action")} {
    state().declare(QStringLiteral("lblFormHead1"), QStringLiteral("Confirm your action"));
    state().declare(QStringLiteral("lblFormHead2"), heading);
    state().declare(QStringLiteral("OG1"));
    state().declare(QStringLiteral("cmdGoOn"), goOnCaption);
    state().declare(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    optionChosen(CancelOption);
}

void ActionConfirmation::optionChosen(int option) {
    if (option != GoOnOption && option != CancelOption) return;
    state().setValue(QStringLiteral("OG1"), option);
    state().setEnabled(QStringLiteral("cmdGoOn"), option == GoOnOption);
}

void ActionConfirmation::goOn() {
    if (!state().isEnabled(QStringLiteral("cmdGoOn"))) return;
    confirmed_ = true;
    end();
}
