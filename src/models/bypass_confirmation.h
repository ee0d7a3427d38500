#pragma once

#include "models/action_confirmation.h"

// The bypass confirmation screen BS419S07: the administrator allows the transactions of a
// further file to be appended to an account that already holds some. It shows the suite's
// help message of its call code, in English or the other language as the language flag says;
// in maintainer mode the text can be edited (nothing on the screen stores an edit). goAddMore()
// holds the answer once the screen has closed (wfMoreData).
class BypassConfirmation : public ActionConfirmation {
    Q_OBJECT
public:
    // The text shown for a call code the message store lacks.
    static const QString& placeholder();

    BypassConfirmation(ImportRun& session, ScreenServices& services, QString callcode);

    // Opening: the message of the call code from the message store, then the language flag.
    void open();

    QString caption() const override;
    bool goAddMore() const { return confirmed(); }
    const QString& callcode() const { return callcode_; }
    // The text area takes edits: maintainer mode, with a language the message store names.
    bool isEditable() const;
    // The screen registers with the screen services as the ZAP confirmation does, so the two
    // share their saved geometry and their captions.
    QString servicesName() const override { return QStringLiteral("BS419S06"); }

    // FLAG, while it is shown: the text area shows the other language's text or the English one.
    void flagClicked() override;

private:
    void readMessage();
    void showLanguage();
    void showText();

    QString callcode_;
    QString emesage_;
    QString omesage_;
    bool editingAllowed_ = false;
    int altlangno_ = 0;
};
