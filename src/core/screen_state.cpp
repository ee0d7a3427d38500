/*
 * Keeps each control's state in a hash by name, with a separate list that remembers the order of
 * declaration. Setters reach a control through edit() and readers through control(); both throw
 * std::logic_error for a name that was never declared. A setter emits changed only when the value
 * differs, so setting the same text twice signals once at most.
 */
#include "core/screen_state.h"

#include <stdexcept>

void ScreenState::declare(const QString& name, const QString& text, bool visible) {
    // Declaring a name again puts it back to a fresh Control (enabled, value 0) but keeps its
    // first place in the order, and emits no signal.
    if (!controls_.contains(name)) order_ << name;
    Control c;
    c.text = text;
    c.visible = visible;
    controls_.insert(name, c);
}

const ScreenState::Control& ScreenState::control(const QString& name) const {
    auto it = controls_.constFind(name);
    if (it == controls_.constEnd()) throw std::logic_error("undeclared control " + name.toStdString());
    return *it;
}

ScreenState::Control& ScreenState::edit(const QString& name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw std::logic_error("undeclared control " + name.toStdString());
    return *it;
}

void ScreenState::setVisible(const QString& name, bool visible) {
    Control& c = edit(name);
    if (c.visible == visible) return;
    c.visible = visible;
    emit changed(name);
}

void ScreenState::setVisible(const QStringList& names, bool visible) {
    for (const QString& n : names) setVisible(n, visible);
}

void ScreenState::setEnabled(const QString& name, bool enabled) {
    Control& c = edit(name);
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    emit changed(name);
}

void ScreenState::setText(const QString& name, const QString& text) {
    Control& c = edit(name);
    if (c.text == text) return;
    c.text = text;
    emit changed(name);
}

void ScreenState::setValue(const QString& name, int value) {
    Control& c = edit(name);
    if (c.value == value) return;
    c.value = value;
    emit changed(name);
}

QStringList ScreenState::visibleNames() const {
    QStringList out;
    // QHash has no dependable order, so the walk follows order_.
    for (const QString& n : order_)
        if (controls_.value(n).visible) out << n;
    return out;
}
