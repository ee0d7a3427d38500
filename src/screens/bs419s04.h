#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class OpeningBalanceEditor;
class QGridLayout;

// The transaction disposition and opening balance editor: the QIF lines of one staged
// transaction, whether it is an opening balance, and the options for it. A thin view over
// OpeningBalanceEditor, which must be opened before the screen is made; it is shown modally
// and ends when the model asks for it or when the person closes it.
class BS419S04 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS419S04(OpeningBalanceEditor& model, QWidget* parent = nullptr);

    // Esc, the close box and close() all end the screen as "Close" does.
    void reject() override;

private:
    void buildControls();
    void buildQifRows(QGridLayout& grid);
    void buildOptionRows(QGridLayout& grid);
    void buildButtonRow(QGridLayout& grid);
    void connectEvents();
    void colourHeading();

    OpeningBalanceEditor& model_;
};
