#pragma once

#include <QDialog>

#include "screens/kit/form_window.h"

class QGridLayout;
class QListView;
class ReviewListModel;
class ReviewScreen;

// The transaction review and statement split screen: the listing of the staged transactions,
// the balances, the statement choices and the Import button. A thin view over ReviewScreen,
// which must be opened before the screen is made; it is shown modally and ends when the model
// asks for it or when the person closes it.
class BS419S02 : public QDialog, private FormWindow {
    Q_OBJECT
public:
    explicit BS419S02(ReviewScreen& model, QWidget* parent = nullptr);

    // Esc, the close box and close() all end the screen as "Close" does.
    void reject() override;

private:
    void buildControls();
    void buildAccountRows(QGridLayout& grid);
    void buildListingRows(QGridLayout& grid);
    void buildBalanceRows(QGridLayout& grid);
    void buildStatementRow(QGridLayout& grid);
    void buildButtonRow(QGridLayout& grid);
    void connectEvents();
    void finish();
    int selectedRow() const;

    ReviewScreen& model_;
    QListView* listing_ = nullptr;
    ReviewListModel* rows_ = nullptr;
};
