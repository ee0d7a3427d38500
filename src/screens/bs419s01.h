#pragma once

#include <QWidget>
#include <functional>

class ImportWizard;
class StateMirror;
class QGridLayout;

// The main import screen: the five step rows, the notes box and the account list. A thin
// view over ImportWizard, which must be loaded and opened before the screen is made.
class BS419S01 : public QWidget {
    Q_OBJECT
public:
    explicit BS419S01(ImportWizard& model, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <class W>
    W* make(const char* name);
    void buildControls();
    void buildFileRows(QGridLayout& grid);
    void buildStepRows(QGridLayout& grid);
    void buildAccountRows(QGridLayout& grid);
    void buildNotesRows(QGridLayout& grid);
    void buildBottomRow(QGridLayout& grid);
    void keepPlacesOfHiddenSteps();
    void connectEvents();
    void connectClick(const char* name, std::function<void(ImportWizard&)> handler);
    void refillAccountList();
    void onActivated();

    // Every handler of the person's events runs through here, inside the run-wide error trap.
    void handle(const std::function<void()>& f);

    ImportWizard& model_;
    StateMirror* mirror_ = nullptr;
    QWidget* shade_ = nullptr;
    bool activating_ = false;
};
