/*
 * Adjusts the given control in place; the box helpers return the same pointer so that calls can be
 * nested.
 */
#include "screens/kit/control_style.h"

#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int AmountChars = 14;

}  // namespace

void setBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

QLineEdit* readOnly(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLineEdit* readOnlyAmount(QLineEdit* box) {
    readOnly(box);
    box->setAlignment(Qt::AlignRight);
    // With digits 7 pixels wide the limit is 7 * 14 = 98 pixels.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * AmountChars);
    return box;
}
