#pragma once

#include <QStringList>
#include <QWidget>

#include "screens/kit/form_window.h"

class ScreenServices;
class StartScreen;

// The texts of the source options 1 and 2 (OG1), on the start screen and the main screen.
const QStringList& sourceOptionTexts();

// The start screen: where did the QIF file come from? A thin view over StartScreen.
class BS419S00 : public QWidget, private FormWindow {
    Q_OBJECT
public:
    // The start screen runs before the session: it is given the run's screen services.
    explicit BS419S00(StartScreen& model, ScreenServices* services = nullptr, QWidget* parent = nullptr);

signals:
    // The person chose a source and continued: the main screen must open. Sent before this
    // screen closes, so the program never runs without a window in between.
    void continued();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void connectEvents();
    void centreOnScreen();
    void onContinue();
    void onCancel();

    StartScreen& model_;
};
