#pragma once

class QLineEdit;
class QWidget;

// The looks the screens give their controls, in one place.

// Bold text, as headings and the labels of key boxes have it.
void setBold(QWidget* w);
// A box the person reads and may copy from: a click gives it the focus, Tab passes it by.
QLineEdit* readOnly(QLineEdit* box);
// A read-only amount, right-aligned in a box wide enough for fourteen digits.
QLineEdit* readOnlyAmount(QLineEdit* box);
