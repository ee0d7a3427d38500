#pragma once

#include <QString>
#include <QUrl>

#include "core/screen_model.h"

class ImportRun;
class ScreenServices;

// The help message screen BS000S01, not modal: one help text of the message store, which the
// person can print and follow the User Guide page of; in maintainers' mode the text can be
// written and translated, and its User Guide link made.
class HelpMessage : public ScreenModel {
    Q_OBJECT
public:
    HelpMessage(ImportRun& session, ScreenServices& services, QString callcode);
    ~HelpMessage() override;

    // Opening: the message, the maintainer's controls, the User Guide link, the language.
    void open();

    QString caption() const override;
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }
    const QString& Ocallcode() const { return Ocallcode_; }
    // "UG" and the call code without its first two characters.
    QString guideCode() const;
    // A maintainer: meridoguy, and the message store names a language it holds.
    bool isMaintainer() const;

    // Event handlers.
    void messageEdited(const QString& text);      // Mesage, by a maintainer
    void linkAddressEdited(const QString& text);  // UGremURL
    void flagClicked() override;                  // FLAG: English or the other language
    void change();                                // masterEdit, "Change"
    void print();                                 // cmdPRINT
    void guideLinkClicked();                      // UGlink
    void makeLink();                              // mkLink, "Make record"
    void saveLink();                              // SaveLink, "Save link"
    void followLink(const QUrl& link);            // a link in the message text
    void activated() override {}

    // The screen's properties.
    QString emesage;
    QString Omesage;
    int altlangno = 0;
    QString pendingmsg;

private:
    enum class Showing { English, Other, NoFlags };

    void declareControls();
    void showMaintainersControls();
    void showGuideLink();
    void showLanguage();
    void show(Showing what);

    ImportRun& session_;
    ScreenServices& services_;
    QString Ocallcode_;
    bool editingAllowed_ = false;
    Showing showing_ = Showing::English;
};
