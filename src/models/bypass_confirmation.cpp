#include "models/bypass_confirmation.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "import/import_run.h"
#include "services/message_reading.h"

const QString& BypassConfirmation::placeholder() { return messagePlaceholder(); }

BypassConfirmation::BypassConfirmation(ImportRun& session, ScreenServices& services, QString callcode)
    : ActionConfirmation(QStringLiteral("BS419S07"), session, services,
                         QStringLiteral("Allow another set of transactions to be added to selected Account"),
                         QStringLiteral("I wish to allow this action"),
                         QStringLiteral("Bypass warning messages")),
      callcode_(std::move(callcode)) {
    state().declare(QStringLiteral("Mesage"));
    state().declare(QStringLiteral("FLAG"));
}

QString BypassConfirmation::caption() const {
    const QString base = QStringLiteral("BS419S07 - Allow bypass");
    return isEditable() ? base + QStringLiteral("    ") + callcode_ : base;
}

bool BypassConfirmation::isEditable() const { return session().host().meridoguy && editingAllowed_; }

void BypassConfirmation::open() {
    readMessage();
    showLanguage();
}

void BypassConfirmation::readMessage() {
    const MessageToShow message = readMessageToShow(session().host(), session().dialogs(), callcode_);
    emesage_ = message.emesage;
    omesage_ = message.omesage;
    editingAllowed_ = message.editingAllowed;
    altlangno_ = message.altlangno;
}

void BypassConfirmation::showLanguage() {
    const Host& host = session().host();
    if (!host.puShowflag) {
        state().setVisible(QStringLiteral("FLAG"), false);
        state().setText(QStringLiteral("Mesage"), emesage_);
    } else if (host.oflag == 0 || host.eflag == 0) {
        state().setVisible(QStringLiteral("FLAG"), false);
        state().setText(QStringLiteral("Mesage"), QStringLiteral("No Flags: DO NOT EDIT"));
    } else {
        altlang = host.PA_altlang;
        showText();
    }
}

// The text area and the flag follow altlang; the screen services switch the captions.
void BypassConfirmation::showText() {
    const Host& host = session().host();
    // A message not translated yet reads in English.
    const bool translated = !omesage_.trimmed().isEmpty();
    state().setText(QStringLiteral("Mesage"), altlang && translated ? omesage_ : emesage_);
    state().setValue(QStringLiteral("FLAG"), altlang ? host.oflag : host.eflag);
    state().setText(QStringLiteral("FLAG"),
                    altlang ? QStringLiteral("Other language") : QStringLiteral("English"));
}

void BypassConfirmation::flagClicked() {
    if (!state().isVisible(QStringLiteral("FLAG"))) return;
    altlang = !altlang;
    showText();
}
