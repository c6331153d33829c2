#include "platform/qtsystemdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

QtSystemDialogs::QtSystemDialogs(QPrinter &printer)
    : m_printer(printer)
{}

std::optional<qint32> QtSystemDialogs::showColor(qint32 current)
{
    const QColor chosen = QColorDialog::getColor(
        QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF),
        QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

std::optional<SystemDialogs::Font> QtSystemDialogs::showFont(const Font &current)
{
    QFont initial(current.name);
    initial.setPointSizeF(current.size > 0 ? current.size : 12);
    initial.setBold(current.bold);
    initial.setItalic(current.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return Font{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

std::optional<int> QtSystemDialogs::showPrinter()
{
    QPrintDialog dialog(&m_printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return m_printer.copyCount();
}

std::optional<QString> QtSystemDialogs::showSave(const QString &title)
{
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), title, QDir::homePath(), QStringLiteral("Text File (*.txt)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
