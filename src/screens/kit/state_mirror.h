#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QWidget;
class ScreenState;

// Keeps a widget tree showing what a ScreenState says, control by control, matched by
// objectName. The model decides; this only copies visible, enabled, text and value across,
// with the widgets' signals blocked so that a copied value never looks like the person's doing.
// A caption (of a label or button) is copied only when the model's text changed since it was
// last copied: a caption the language flag switched stays until the program writes a new one.
class StateMirror : public QObject {
    Q_OBJECT
public:
    StateMirror(ScreenState& state, QWidget* root);

    // Copies one control (after the screen refilled a list, for instance).
    void apply(const QString& name);
    void applyAll();

private:
    QWidget* find(const QString& name) const;

    ScreenState& state_;
    QWidget* root_;
    QHash<QString, QString> captionsCopied_;
};

// An option group as the mirror expects it: a group box with that name holding one radio
// button per option ("<name>_1", "<name>_2", ...) in a QButtonGroup whose ids are the
// option numbers. Value 0 is no option checked.
QGroupBox* makeOptionGroup(const QString& name, const QStringList& options, QWidget* parent);
QButtonGroup* optionButtons(const QWidget* group);
