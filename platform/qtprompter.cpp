#include "platform/qtprompter.h"

#include <QApplication>
#include <QMessageBox>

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

} // namespace

void QtPrompter::message(Icon icon, const QString &text, const QString &title)
{
    QMessageBox box(toBoxIcon(icon), titleOrDefault(title), displayed(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool QtPrompter::askYesNo(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOrDefault(title), displayed(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}
