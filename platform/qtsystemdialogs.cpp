// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtsystemdialogs.h"

#include "platform/sharedprinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>

#include <utility>

namespace {

// The window a dialog opens over, active again once the dialog closes. A window manager sees
// to that by itself; without one the keys would go nowhere.
class Owner
{
public:
    Owner()
        : m_window(QApplication::activeWindow())
    {}
    ~Owner()
    {
        if (m_window)
            m_window->activateWindow();
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;

    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

// Qt's own file dialog leaves its folder and type boxes without a label a screen reader can
// name them by; a native dialog has none of these children.
void labelFileDialogBoxes(QFileDialog &dialog)
{
    for (const auto &[label, box] :
         {std::pair{"lookInLabel", "lookInCombo"}, std::pair{"fileTypeLabel", "fileTypeCombo"}}) {
        auto *named = dialog.findChild<QLabel *>(QLatin1String(label));
        auto *combo = dialog.findChild<QComboBox *>(QLatin1String(box));
        if (named && combo)
            named->setBuddy(combo);
    }
}

} // namespace

QtSystemDialogs::QtSystemDialogs(SharedPrinter &printer)
    : m_printer(printer)
{}

QPrinter &QtSystemDialogs::printer() const
{
    return m_printer.get();
}

std::optional<qint32> QtSystemDialogs::showColor(qint32 current)
{
    const Owner owner;
    const QColor chosen = QColorDialog::getColor(
        QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF), owner.window());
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
    const Owner owner;
    QFontDialog dialog(initial, owner.window());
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
    const Owner owner;
    QPrintDialog dialog(&printer(), owner.window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer().copyCount();
}

std::optional<QString> QtSystemDialogs::showSave(const QString &title, TypedName typedName)
{
    const Owner owner;
    QFileDialog dialog(owner.window(), title, QDir::homePath(),
                       QStringLiteral("Text File (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (typedName == TypedName::GetsFilterSuffix)
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtSystemDialogs::showOpenBook(const QString &title)
{
    const Owner owner;
    QFileDialog dialog(owner.window(), title, QDir::homePath(),
                       QStringLiteral("Book File (*.mdb);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    labelFileDialogBoxes(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
