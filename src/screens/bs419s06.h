#pragma once

#include "screens/kit/confirmation_window.h"

class ZapConfirmation;

// The ZAP confirmation screen: the data source the ZAP would empty and the person's choice.
// A thin view over ZapConfirmation.
class BS419S06 : public ConfirmationWindow {
    Q_OBJECT
public:
    explicit BS419S06(ZapConfirmation& model, QWidget* parent = nullptr);
};
