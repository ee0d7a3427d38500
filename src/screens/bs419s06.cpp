#include "screens/bs419s06.h"

#include <QLabel>
#include <QVBoxLayout>

#include "models/zap_confirmation.h"

BS419S06::BS419S06(ZapConfirmation& model, QWidget* parent) : ConfirmationWindow(model, parent) {
    auto* between = new QWidget(this);
    auto* lines = new QVBoxLayout(between);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* source = make<QLabel>("lblDataSource");
    source->setParent(between);
    lines->addWidget(source);
    auto* copy = make<QLabel>("lblSafetyCopy");
    copy->setParent(between);
    copy->setWordWrap(true);
    lines->addWidget(copy);
    build(between);
}
