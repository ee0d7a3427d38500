#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class SplitView;

// The split elements view: the elements of one staged transaction and their total. A thin,
// modeless view over SplitView, which must be opened before the screen is made. It closes when
// the model ends and goes at once when the model goes, since it only ever shows the model.
class BS419S03 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS419S03(SplitView& model, QWidget* parent = nullptr);

    // Esc, the close box and close() all end the screen as "Close" does.
    void reject() override;

private:
    void buildControls();
    void connectEvents();

    SplitView& model_;
};
