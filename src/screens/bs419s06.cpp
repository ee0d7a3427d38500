#include "screens/bs419s06.h"

#include <QLabel>

#include "models/zap_confirmation.h"

BS419S06::BS419S06(ZapConfirmation& model, QWidget* parent) : ConfirmationWindow(model, parent) {
    build(make<QLabel>("lblDataSource"));
}
