#pragma once

#include "screens/kit/confirmation_window.h"

class BypassConfirmation;

// The bypass confirmation screen: the help message about appending, the language flag and the
// person's choice. A thin view over BypassConfirmation, which must be opened before the
// screen is made.
class BS419S07 : public ConfirmationWindow {
    Q_OBJECT
public:
    explicit BS419S07(BypassConfirmation& model, QWidget* parent = nullptr);
};
