#include "screens/bs419s07.h"

#include <QTextBrowser>

#include "import/import_run.h"
#include "models/bypass_confirmation.h"
#include "services/user_guide.h"

BS419S07::BS419S07(BypassConfirmation& model, QWidget* parent) : ConfirmationWindow(model, parent) {
    auto* text = make<QTextBrowser>("Mesage");
    // Only web pages and mail addresses are followed, and a failure is said.
    text->setOpenLinks(false);
    connect(text, &QTextBrowser::anchorClicked, this, [this, &model](const QUrl& link) {
        handle([&] { openMessageLink(model.session().host(), model.session().dialogs(), link); });
    });
    // Only a maintainer writes in the message, so only then is it a stop on the way through.
    text->setReadOnly(!model.isEditable());
    text->setFocusPolicy(model.isEditable() ? Qt::StrongFocus : Qt::ClickFocus);
    build(text);
    resize(520, 360);
}
