// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QString titleOrDefault(const QString &title)
{
    return title.isEmpty() ? QString(kApplicationTitle) : title;
}

// Message texts end their lines with CR LF; the box wants plain line feeds.
QString displayed(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QMessageBox::Icon toBoxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompter::Icon::Critical:
        return QMessageBox::Critical;
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The normal pointer over a box shown during a busy stretch; the busy one comes back after.
class NormalPointer
{
public:
    NormalPointer()
        : m_overridden(QApplication::overrideCursor() != nullptr)
    {
        if (m_overridden)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer()
    {
        if (m_overridden)
            QApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer &) = delete;
    NormalPointer &operator=(const NormalPointer &) = delete;

private:
    bool m_overridden;
};

int answer(QMessageBox::Icon icon, const QString &text, const QString &title,
           QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton safe = QMessageBox::NoButton)
{
    QPointer<QWidget> before = QApplication::activeWindow();
    int result = 0;
    {
        QMessageBox box(icon, titleOrDefault(title), displayed(text), buttons, before);
        if (safe != QMessageBox::NoButton) {
            box.setDefaultButton(safe);
            box.setEscapeButton(safe);
        }
        const NormalPointer normal;
        result = box.exec();
    }
    // Without a window manager nothing gives the keys back to the window the box came from.
    if (before && before->isVisible() && QApplication::activeWindow() != before)
        before->activateWindow();
    return result;
}

} // namespace

void QtPrompter::message(Icon icon, const QString &text, const QString &title)
{
    answer(toBoxIcon(icon), text, title, QMessageBox::Ok);
}

bool QtPrompter::askYesNo(const QString &text, const QString &title)
{
    return answer(QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtPrompter::askNoYes(const QString &text, const QString &title)
{
    return answer(QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No)
           == QMessageBox::Yes;
}
