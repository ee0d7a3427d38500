#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class ImportsScreen;
class QListWidget;

// The Imports screen: the import history and "Undo this import". A thin, modal view over
// ImportsScreen.
class BS419S08 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS419S08(ImportsScreen& model, QWidget* parent = nullptr);

    // Esc, the close box and close() all end the screen as "Close" does.
    void reject() override;

private:
    void buildControls();
    void connectEvents();
    void listImports();

    ImportsScreen& model_;
    QListWidget* list_ = nullptr;
};
