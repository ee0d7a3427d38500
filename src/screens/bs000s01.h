#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class HelpMessage;

// The help message screen: one help text, its User Guide link, Print, and for a maintainer
// the controls that write the text and the link. A thin, modeless view over HelpMessage, which
// must be opened before the screen is made; it goes when the model goes.
class BS000S01 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS000S01(HelpMessage& model, QWidget* parent = nullptr);

    // Esc, the close box and close() end the screen as "Close" does.
    void reject() override;

private:
    void buildControls();
    void connectEvents();

    HelpMessage& model_;
};
