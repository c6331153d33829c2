#include "platform/qtsystemdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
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
    // The dialog lists installed families only: a name that another family stands in for
    // ("Times New Roman") is shown as that family, and kept when the reader keeps it.
    const QString shownFamily = QFontInfo(initial).family();
    initial.setFamily(shownFamily);
    QFontDialog dialog(initial, QApplication::activeWindow());
    // Name, size and style are all that is chosen: underline and strike-out are not offered.
    for (QCheckBox *effect : dialog.findChildren<QCheckBox *>())
        effect->parentWidget()->setEnabled(false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    const QString family = chosen.family() == shownFamily ? current.name : chosen.family();
    return Font{family, chosen.pointSizeF(), chosen.bold(), chosen.italic()};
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
