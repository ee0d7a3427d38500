#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/dialogs.h"

// The Dialogs port answered with Qt's own dialogs: message boxes, the open-file dialog and
// the read-only browse window. Every dialog is modal over the parent widget when one is set.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    // The screen the dialogs open over; the models are made before their screens.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QWidget* parentWidget() const { return parent_; }
    // Removes a progress notice left by a step that stopped half-way.
    void endProgress();

    void message(const Message& m) override;
    bool ask(const Message& m) override;
    std::optional<QString> chooseFile(const QString& folder, const QString& pattern) override;
    void browse(const BrowseTable& table) override;
    void wait(const QString& text, int ms) override;
    void progress(const QString& text, qint64 done, qint64 total) override;
    std::optional<QString> chooseFolder(const QString& folder, const QString& title,
                                        const QString& prompt) override;
    bool print(const QString& title, const QString& text) override;
    bool openLink(const QUrl& link) override;

    // "*.QIF" -> "QIF files (*.qif)"; the dialog matches it in any letter case.
    static QString nameFilter(const QString& pattern);

private:
    QPointer<QWidget> parent_;
    std::unique_ptr<QProgressDialog> progress_;
};
