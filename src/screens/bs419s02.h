#pragma once

#include <QDialog>
#include <functional>

class QGridLayout;
class QListView;
class ReviewListModel;
class ReviewScreen;
class StateMirror;

// The transaction review and statement split screen: the listing of the staged transactions,
// the balances, the statement choices and the Import button. A thin view over ReviewScreen,
// which must be opened before the screen is made; it is shown modally and ends when the model
// asks for it or when the person closes it.
class BS419S02 : public QDialog {
    Q_OBJECT
public:
    explicit BS419S02(ReviewScreen& model, QWidget* parent = nullptr);

    // Esc, the close box and close() all end the screen as "Close" does.
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    template <class W>
    W* make(const char* name);
    void buildControls();
    void buildAccountRows(QGridLayout& grid);
    void buildListingRows(QGridLayout& grid);
    void buildBalanceRows(QGridLayout& grid);
    void buildStatementRow(QGridLayout& grid);
    void buildButtonRow(QGridLayout& grid);
    void connectEvents();
    void connectClick(const char* name, std::function<void(ReviewScreen&)> handler);
    void finish();
    int selectedRow() const;
    void onActivated();

    // Every handler of the person's events runs through here, inside the run-wide error trap.
    void handle(const std::function<void()>& f);

    ReviewScreen& model_;
    StateMirror* mirror_ = nullptr;
    QListView* listing_ = nullptr;
    ReviewListModel* rows_ = nullptr;
    bool activating_ = false;
};
