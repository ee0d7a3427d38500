#pragma once

#include <QStringList>
#include <QWidget>

class StartScreen;
class StateMirror;

// The texts of the source options 1 and 2 (OG1), on the start screen and the main screen.
const QStringList& sourceOptionTexts();

// The start screen: where did the QIF file come from? A thin view over StartScreen.
class BS419S00 : public QWidget {
    Q_OBJECT
public:
    explicit BS419S00(StartScreen& model, QWidget* parent = nullptr);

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

    // Every handler of the person's events runs through here: the one place where an error
    // trap boundary goes round all of them.
    template <class F>
    void handle(F f) {
        f();
    }

    StartScreen& model_;
    StateMirror* mirror_ = nullptr;
};
