#pragma once

#include <QWidget>

#include "screens/kit/form_window.h"

class ImportWizard;
class QGridLayout;

// The main import screen: the five step rows, the notes box and the account list. A thin
// view over ImportWizard, which must be loaded and opened before the screen is made.
class BS419S01 : public QWidget, private FormWindow {
    Q_OBJECT
public:
    explicit BS419S01(ImportWizard& model, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildFileRows(QGridLayout& grid);
    void buildStepRows(QGridLayout& grid);
    void buildAccountRows(QGridLayout& grid);
    void buildNotesRows(QGridLayout& grid);
    void buildBottomRow(QGridLayout& grid);
    void keepPlacesOfHiddenSteps();
    void connectEvents();
    void addImportsMenu();
    void refillAccountList();

    ImportWizard& model_;
};
