#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class GuideOptions;

// The User Guide options screen: the guide a User Guide link opens and the folder of the local
// copy. A thin, modeless view over GuideOptions, which must be opened before the screen is
// made; it goes when the model goes.
class BS100S04 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS100S04(GuideOptions& model, QWidget* parent = nullptr);

    // Esc, the close box and close() end the screen as "Cancel" does.
    void reject() override;

private:
    void buildControls();
    void connectEvents();

    GuideOptions& model_;
};
