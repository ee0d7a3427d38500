#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "core/dialogs.h"

class QTableView;

// Serves a BrowseTable to a view: cells are asked for only when they are drawn, so a table
// of millions of rows opens as quickly as a short one.
class BrowseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BrowseTableModel(BrowseTable table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only a table with an edit function takes edits.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    BrowseTable table_;
};

// The browse window, read-only unless its table takes edits: opens on the table's current row (selected and
// scrolled to), or scrolled to the end when that row is past the last one. Its columns line up by character
// in the system's fixed-width font; the selected rows can be copied (Ctrl+C, as tab-separated
// lines) and the whole table saved as a CSV file ("Save as CSV...").
class BrowseWindow : public QDialog {
    Q_OBJECT
public:
    explicit BrowseWindow(const BrowseTable& table, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    // The selected rows, one tab-separated line each, in table order.
    QString selectedRowsText() const;
    // The whole table with its column names as comma-separated values.
    QString csvText() const;
    // Writes csvText() to the file; false with the reason when it cannot be written.
    bool saveCsv(const QString& path, QString* error) const;
    // The widest a column may be when the table limits it to that many characters.
    int widthForChars(int chars) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sizeColumns();
    void stretchTextColumn();
    void scrollToCurrentRow();
    void copySelectedRows() const;
    void askAndSaveCsv();

    BrowseTable table_;
    QTableView* view_;
    int columnChars_;
    bool shown_ = false;
};
