#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// What a screen shows, control by control, keyed by the control's name: the screen model
// decides, the Qt screen mirrors it.
class ScreenState : public QObject {
    Q_OBJECT
public:
    struct Control {
        bool visible = true;
        bool enabled = true;
        QString text;
        int value = 0;  // option group choice, spinner value, check box 0/1
    };

    // Declares a control with its start state; only declared controls can be changed.
    void declare(const QString& name, const QString& text = {}, bool visible = true);

    bool has(const QString& name) const { return controls_.contains(name); }
    const Control& control(const QString& name) const;
    bool isVisible(const QString& name) const { return control(name).visible; }
    bool isEnabled(const QString& name) const { return control(name).enabled; }
    const QString& text(const QString& name) const { return control(name).text; }
    int value(const QString& name) const { return control(name).value; }

    void setVisible(const QString& name, bool visible);
    void setVisible(const QStringList& names, bool visible);
    void setEnabled(const QString& name, bool enabled);
    void setText(const QString& name, const QString& text);
    void setValue(const QString& name, int value);

    QStringList names() const { return order_; }
    QStringList visibleNames() const;

signals:
    void changed(const QString& name);

private:
    Control& edit(const QString& name);

    QHash<QString, Control> controls_;
    QStringList order_;
};
