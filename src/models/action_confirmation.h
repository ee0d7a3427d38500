#pragma once

#include <QString>
#include <QStringList>

#include "core/screen_model.h"

class ImportRun;
class ScreenServices;

// What the two confirmation screens of database maintenance share (BS419S06 for ZAP, BS419S07
// for appending): the two headings, the option group OG1 that opens on "I wish to Cancel this
// action" and decides whether cmdGoOn can be clicked, cmdGoOn that confirms and closes, and
// cmdCancel. Modal; closed any other way, nothing is confirmed.
class ActionConfirmation : public ScreenModel {
    Q_OBJECT
public:
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }
    const ImportRun& session() const { return session_; }
    // The texts of the options of OG1, option 1 first.
    const QStringList& options() const { return options_; }
    bool confirmed() const { return confirmed_; }

    // Event handlers.
    void optionChosen(int option);  // OG1: 1 go on, 2 cancel
    void goOn();                    // cmdGoOn
    void cancel() { end(); }        // cmdCancel

protected:
    ActionConfirmation(QString name, ImportRun& session, ScreenServices& services, const QString& heading,
                       QString goOnOption, const QString& goOnCaption);

private:
    ImportRun& session_;
    ScreenServices& services_;
    QStringList options_;
    bool confirmed_ = false;
};
