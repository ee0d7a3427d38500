#include "screens/bs419s07.h"

#include <QTextBrowser>

#include "import/models/bypass_confirmation.h"

BS419S07::BS419S07(BypassConfirmation& model, QWidget* parent) : ConfirmationWindow(model, parent) {
    auto* text = make<QTextBrowser>("Mesage");
    text->setOpenExternalLinks(true);
    // Only a maintainer writes in the message, so only then is it a stop on the way through.
    text->setReadOnly(!model.isEditable());
    text->setFocusPolicy(model.isEditable() ? Qt::StrongFocus : Qt::ClickFocus);
    build(text);
    resize(520, 360);
}
