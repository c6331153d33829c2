// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowsystem.h"

#include <QtGlobal>

// Puts X11 ahead of Wayland through QT_QPA_PLATFORM, but only when both displays are set and no
// platform was named.
QByteArray windowSystemToAsk(const QByteArray &asked, const QByteArray &waylandDisplay,
                             const QByteArray &display)
{
    if (!asked.isEmpty() || waylandDisplay.isEmpty() || display.isEmpty())
        return asked;
    // Qt tries these in order, so Wayland still serves when xcb cannot start.
    return QByteArrayLiteral("xcb;wayland");
}

void chooseWindowSystem()
{
    const QByteArray platform = windowSystemToAsk(qgetenv("QT_QPA_PLATFORM"),
                                                  qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
