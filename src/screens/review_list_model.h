#pragma once

#include <QAbstractListModel>
#include <QSizeF>

class ReviewScreen;

// Serves the review listing to XNSx straight from the screen model: rows are read only when
// they are drawn, so a listing of a hundred thousand transactions shows at once.
class ReviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ReviewListModel(const ReviewScreen& screen, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The listing is shown in a fixed-pitch font: one character's advance and height, and what
    // the view adds around a row's text. Every row is then as wide as the widest one.
    void setCharacterCell(QSizeF cell, int padding);

    // The listing was rebuilt: every row may have changed.
    void refill();

private:
    void measure();

    const ReviewScreen& screen_;
    // The row count the view was last told of. The listing is replaced before its change is
    // announced, so the view must not be shown more rows than that until refill().
    int rows_ = 0;
    int widestChars_ = 0;
    QSizeF cell_;
    int padding_ = 0;
};
