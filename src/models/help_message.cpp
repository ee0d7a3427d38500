#include "models/help_message.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/guide_links.h"
#include "data/message_store.h"
#include "import/import_run.h"
#include "services/guide_codes.h"
#include "services/message_reading.h"
#include "services/user_guide.h"

namespace {

const QString NoFlags = QStringLiteral("No Flags: DO NOT EDIT");

}  // namespace

HelpMessage::HelpMessage(ImportRun& session, ScreenServices& services, QString callcode)
    : ScreenModel(QStringLiteral("BS000S01"), Modality::Modeless),
      session_(session),
      services_(services),
      Ocallcode_(std::move(callcode)) {
    declareControls();
}

HelpMessage::~HelpMessage() = default;

void HelpMessage::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"Mesage", ""},
        {"cmdClose", "Close"},
        {"masterEdit", "Change"},
        {"cmdPRINT", "Print"},
        {"UGlink", "User Guide (Screenshots with examples)"},
        {"UGremURL", ""},
        {"mkLink", "Make record"},
        {"SaveLink", "Save link"},
        {"cmdClose2", "Close"},
        {"FLAG", ""},
    };
    for (const auto& [name, text] : controls) state().declare(QLatin1String(name), QLatin1String(text));
}

QString HelpMessage::caption() const {
    const QString base = QStringLiteral("Help Message  -  BS000S01");
    return isMaintainer() ? base + QStringLiteral("    ") + Ocallcode_ : base;
}

QString HelpMessage::guideCode() const { return messageGuideCode(Ocallcode_); }

bool HelpMessage::isMaintainer() const { return session_.host().meridoguy && editingAllowed_; }

void HelpMessage::open() {
    state().setVisible(QStringList{"SaveLink", "mkLink", "UGremURL", "cmdClose2"}, false);
    const MessageToShow message = readMessageToShow(session_.host(), session_.dialogs(), Ocallcode_);
    emesage = message.emesage;
    Omesage = message.omesage;
    editingAllowed_ = message.editingAllowed;
    if (editingAllowed_) {
        altlangno = message.altlangno;
        pendingmsg = message.pendingmsg;
    }
    showMaintainersControls();
    showGuideLink();
    showLanguage();
}

// A maintainer writes with Change instead of leaving with Close; the message box takes the
// keyboard only for a maintainer.
void HelpMessage::showMaintainersControls() {
    const bool maintainer = isMaintainer();
    state().setVisible("masterEdit", maintainer);
    state().setVisible("cmdClose", !maintainer);
}

void HelpMessage::showGuideLink() {
    const std::optional<GuideLink> link =
        GuideLinks(session_.host().programFolder, GuideLinks::Reading{}).find(guideCode());
    const bool maintainer = isMaintainer();
    state().setVisible("UGlink", link.has_value());
    if (!maintainer) return;
    state().setVisible(QStringList{"UGremURL", "cmdClose2"}, true);
    state().setVisible(link ? "SaveLink" : "mkLink", true);
    if (link) state().setText("UGremURL", link->UGremURL.trimmed());
}

// The flag decides the language: hidden when the host shows no flags, and while a flag
// number is 0 the box warns instead of showing a text that Change would store.
void HelpMessage::showLanguage() {
    const Host& host = session_.host();
    const bool flags = host.puShowflag && host.eflag != 0 && host.oflag != 0;
    state().setVisible("FLAG", flags);
    if (host.puShowflag && !flags) return show(Showing::NoFlags);
    altlang = flags && host.PA_altlang;
    show(altlang ? Showing::Other : Showing::English);
}

// A message not translated yet reads in English, except to a maintainer, who writes the
// translation over nothing rather than over the English text.
void HelpMessage::show(Showing what) {
    showing_ = what;
    const bool untranslated = Omesage.trimmed().isEmpty() && !isMaintainer();
    switch (what) {
        case Showing::NoFlags:
            state().setText("Mesage", NoFlags);
            break;
        case Showing::Other:
            state().setText("Mesage", untranslated ? emesage : Omesage);
            break;
        case Showing::English:
            state().setText("Mesage", emesage);
            break;
    }
    state().setEnabled("masterEdit", what != Showing::NoFlags);
    const Host& host = session_.host();
    state().setValue("FLAG", what == Showing::Other ? host.oflag : host.eflag);
    state().setText("FLAG",
                    what == Showing::Other ? QStringLiteral("Other language") : QStringLiteral("English"));
}

void HelpMessage::messageEdited(const QString& text) {
    if (isMaintainer()) state().setText("Mesage", text);
}

void HelpMessage::linkAddressEdited(const QString& text) { state().setText("UGremURL", text); }

void HelpMessage::flagClicked() {
    if (!state().isVisible("FLAG")) return;
    altlang = !altlang;
    show(altlang ? Showing::Other : Showing::English);
}

// The box's text goes into the field of the language it shows; the other field, when empty,
// says that the text waits for its translation.
void HelpMessage::change() {
    if (!isMaintainer() || showing_ == Showing::NoFlags) return;
    MessageStore store(session_.host().programFolder);
    const std::optional<StoredMessage> found = store.find(Ocallcode_);
    if (!found) {
        session_.dialogs().wait(QStringLiteral("ERROR- Record not found. Press a key"), 2000);
        end();
        return;
    }
    QString mesage = found->mesage;
    QString omesage = found->omesage;
    const QString& text = state().text("Mesage");
    if (showing_ == Showing::English) {
        mesage = text;
        if (omesage.isEmpty()) omesage = pendingmsg;
    } else {
        omesage = text;
        if (mesage.isEmpty()) mesage = QStringLiteral("Translation pending");
    }
    store.storeTexts(Ocallcode_, mesage, omesage);
    end();
}

void HelpMessage::print() { session_.dialogs().print(Ocallcode_, state().text("Mesage")); }

void HelpMessage::guideLinkClicked() {
    const Host& host = session_.host();
    showUGpage(host, session_.dialogs(), guideCode(), host.puUserGuid);
}

void HelpMessage::makeLink() {
    const std::optional<StoredMessage> message =
        MessageStore(session_.host().programFolder, MessageStore::Reading{}).find(Ocallcode_);
    if (!message) return session_.dialogs().message(warning(QStringLiteral("Not found in MESSAGES")));
    GuideLinks links(session_.host().programFolder);
    if (links.find(guideCode()))
        return session_.dialogs().message(warning(QStringLiteral("Already exists in UGLINKS")));
    links.add(GuideLink{0, guideCode(), message->descript, QString(), QString()});
    state().setVisible("mkLink", false);
    state().setVisible("SaveLink", true);
}

void HelpMessage::saveLink() {
    Dialogs& dialogs = session_.dialogs();
    const std::optional<StoredMessage> message =
        MessageStore(session_.host().programFolder, MessageStore::Reading{}).find(Ocallcode_);
    if (!message) return dialogs.message(warning(QStringLiteral("Not found in MESSAGES")));
    GuideLinks links(session_.host().programFolder);
    std::optional<GuideLink> link = links.find(guideCode());
    if (!link) return dialogs.message(warning(QStringLiteral("NOT FOUND in UGLINKS")));
    const QString address = state().text("UGremURL").trimmed();
    if (address.isEmpty()) return dialogs.message(warning(QStringLiteral("URL is required")));
    link->UGremURL = link->UGlocURL = address;
    QString text = address + QStringLiteral("  - Has been save to REMOTE and LOCAL in UGLINKS");
    if (link->descript.trimmed().isEmpty()) {
        link->descript = message->descript;
        text += QStringLiteral("\nDescript: ") + message->descript + QStringLiteral(" Also saved in UGlinks");
    }
    links.update(*link);
    dialogs.message({QStringLiteral("Info"), text, Icon::Information});
}

void HelpMessage::followLink(const QUrl& link) { openMessageLink(session_.host(), session_.dialogs(), link); }
