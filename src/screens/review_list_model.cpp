#include "screens/review_list_model.h"

#include <QtMath>

#include "models/review_screen.h"

ReviewListModel::ReviewListModel(const ReviewScreen& screen, QObject* parent)
    : QAbstractListModel(parent), screen_(screen) {
    measure();
}

int ReviewListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// A view with uniform item sizes takes every row's size from one sample row; answering for
// all rows keeps a short banner from setting the width of the long transaction lines.
QVariant ReviewListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::SizeHintRole && cell_.isValid())
        return QSize(qCeil(widestChars_ * cell_.width()) + padding_, qCeil(cell_.height()));
    if (role != Qt::DisplayRole) return {};
    if (index.row() >= static_cast<int>(screen_.listing().size())) return {};
    return screen_.rowText(index.row());
}

Qt::ItemFlags ReviewListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void ReviewListModel::setCharacterCell(QSizeF cell, int padding) {
    beginResetModel();
    cell_ = cell;
    padding_ = padding;
    endResetModel();
}

void ReviewListModel::refill() {
    beginResetModel();
    measure();
    endResetModel();
}

void ReviewListModel::measure() {
    rows_ = static_cast<int>(screen_.listing().size());
    widestChars_ = screen_.widestRowLength();
}
