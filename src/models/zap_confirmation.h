#pragma once

#include "models/action_confirmation.h"

// The ZAP confirmation screen BS419S06: the person confirms that all data of the data folder
// is to be deleted. goZap() holds the answer once the screen has closed (wfZapData).
class ZapConfirmation : public ActionConfirmation {
    Q_OBJECT
public:
    explicit ZapConfirmation(ImportRun& session, ScreenServices& services);

    QString caption() const override { return QStringLiteral("BS419S06 - ZAP all data"); }
    bool goZap() const { return confirmed(); }
};
