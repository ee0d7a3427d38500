#include "import/models/bypass_confirmation.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/message_store.h"
#include "import/import_session.h"

const QString& BypassConfirmation::placeholder() {
    static const QString text = QStringLiteral(
        "Message to MERIDO GUY\nThis record did not exist but has been created.\nEdit as required and save");
    return text;
}

BypassConfirmation::BypassConfirmation(ImportSession& session, QString callcode)
    : ActionConfirmation(QStringLiteral("BS419S07"), session,
                         QStringLiteral("Allow another set of transactions to be added to selected Account"),
                         QStringLiteral("I wish to allow this action"), QStringLiteral("Bypass warning messages")),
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

// The language of the store is that of its first message; a maintainer may edit only when the
// store knows it. A call code without a message keeps the placeholder, and a maintainer gets an
// empty message to write.
void BypassConfirmation::readMessage() {
    emesage_ = omesage_ = placeholder();
    Dialogs& dialogs = session().dialogs();
    MessageStore store(session().host().programFolder);
    if (const std::optional<int> altlangno = store.firstAltlangno()) {
        altlangno_ = *altlangno;
        if (store.pendingmsg(altlangno_)) {
            editingAllowed_ = true;
        } else {
            dialogs.message({QStringLiteral("Warning"), QStringLiteral("Record not found in Language"), Icon::Question});
        }
    } else {
        dialogs.message({QStringLiteral("ERROR"), QStringLiteral("Messages file is empty. Cannot determine Language code"),
                         Icon::Question});
    }
    if (const std::optional<StoredMessage> found = store.find(callcode_)) {
        emesage_ = found->mesage;
        omesage_ = found->omesage;
    } else if (isEditable()) {
        store.add(callcode_, altlangno_);
    }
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
    state().setText(QStringLiteral("Mesage"), altlang ? omesage_ : emesage_);
    state().setValue(QStringLiteral("FLAG"), altlang ? host.oflag : host.eflag);
    state().setText(QStringLiteral("FLAG"), altlang ? QStringLiteral("Other language") : QStringLiteral("English"));
}

void BypassConfirmation::flagClicked() {
    if (!state().isVisible(QStringLiteral("FLAG"))) return;
    altlang = !altlang;
    showText();
}
