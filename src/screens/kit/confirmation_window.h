#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class ActionConfirmation;

// The window of a confirmation screen of database maintenance (BS419S06, BS419S07): the two
// headings, what the screen shows between them and its options, the option group OG1, the
// language flag and the buttons cmdGoOn and cmdCancel. Modal; Esc and the close box cancel.
class ConfirmationWindow : public QDialog, protected FormWindow {
    Q_OBJECT
public:
    void reject() override;

protected:
    ConfirmationWindow(ActionConfirmation& model, QWidget* parent);

    // Lays the window out around the screen's own controls (made with make()), then mirrors
    // the model and forwards the events. Call once.
    void build(QWidget* between);

private:
    ActionConfirmation& model_;
};
