#include "screens/kit/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "screens/kit/browse_window.h"

namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// The dialog is also the timer's context object: if it is answered and destroyed first, the
// pending call is dropped and the captured reference is never used. Zero or less sets no timer.
void closeAfter(QDialog& dialog, int ms, int result) {
    if (ms > 0) QTimer::singleShot(ms, &dialog, [&dialog, result] { dialog.done(result); });
}

// Every spelling of the pattern's letters, lower case first.
}  // namespace

void QtDialogs::message(const Message& m) {
    QMessageBox box(boxIcon(m.icon), m.title, m.text, QMessageBox::Ok, parent_);
    closeAfter(box, m.autoCloseMs, QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::ask(const Message& m) {
    QMessageBox box(boxIcon(m.icon), m.title, m.text, QMessageBox::Yes | QMessageBox::No, parent_);
    // Enter, Esc, the close box and the timeout all count as No, so Yes takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    closeAfter(box, m.autoCloseMs, QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Qt's own dialog, not the desktop's: its name filters match in any letter case, where a
// native one may match patterns exactly, and QIF files come in every case.
std::optional<QString> QtDialogs::chooseFile(const QString& folder, const QString& pattern) {
    QFileDialog dialog(parent_, QString(), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Without both a folder and a pattern no filter is set, and the dialog lists files of every
    // kind.
    if (!folder.isEmpty() && !pattern.isEmpty())
        dialog.setNameFilters({nameFilter(pattern), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::browse(const BrowseTable& table) {
    BrowseWindow window(table, parent_);
    window.exec();
}

// A notice shown without waiting stays two seconds and holds no one.
void QtDialogs::wait(const QString& text, int ms) {
    if (ms < 0) return;
    if (ms == 0) {
        constexpr int NoticeMs = 2000;
        auto* notice = new QLabel(text, parent_, Qt::ToolTip);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setObjectName(QStringLiteral("waitNotice"));
        notice->setMargin(8);
        notice->setFrameShape(QFrame::Box);
        notice->adjustSize();
        const QWidget* over = parent_ ? parent_.data() : QApplication::activeWindow();
        if (over) notice->move(over->geometry().center() - notice->rect().center());
        notice->show();
        QTimer::singleShot(NoticeMs, notice, &QWidget::close);
        return;
    }
    QDialog dialog(parent_, Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text, &dialog));
    closeAfter(dialog, ms, QDialog::Accepted);
    dialog.exec();
}

QString QtDialogs::nameFilter(const QString& pattern) {
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    const QString kind =
        dot >= 0 ? pattern.mid(dot + 1).toUpper() + QStringLiteral(" files") : QStringLiteral("Files");
    return QStringLiteral("%1 (%2)").arg(kind, pattern.toLower());
}

void QtDialogs::endProgress() { progress_.reset(); }

// One progress dialog per long step, kept while it runs; the events it lets through repaint it.
void QtDialogs::progress(const QString& text, qint64 done, qint64 total) {
    if (total <= 0) return;
    if (!progress_) {
        progress_ = std::make_unique<QProgressDialog>(text, QString(), 0, 1000, parent_);
        progress_->setWindowTitle(text);  // not the program's file name
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(500);
        progress_->setAutoClose(false);
    }
    progress_->setLabelText(text);
    progress_->setValue(static_cast<int>(done * 1000 / total));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (done >= total) progress_.reset();
}

std::optional<QString> QtDialogs::chooseFolder(const QString& folder, const QString& title,
                                               const QString& prompt) {
    QFileDialog dialog(parent_, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The text goes to the printer as it is, one document of plain text.
bool QtDialogs::print(const QString& title, const QString& text) {
    QPrinter printer;
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent_);
    // Cancelling returns false, as a printer error does below.
    if (dialog.exec() != QDialog::Accepted) return false;
    QTextDocument document;
    document.setPlainText(text);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool QtDialogs::openLink(const QUrl& link) { return QDesktopServices::openUrl(link); }
