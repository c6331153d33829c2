// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The window systems to ask Qt for, given QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY: on a
// Wayland desktop that runs X11 programs as well, X11 first, then Wayland. There the desktop
// draws the title bars, so a narrow dialog keeps its whole caption, and a window may bring
// itself back to the front. A platform the reader names is kept; empty leaves Qt's choice.
QByteArray windowSystemToAsk(const QByteArray &asked, const QByteArray &waylandDisplay,
                             const QByteArray &display);

// Sets QT_QPA_PLATFORM as above; before the application object is made.
void chooseWindowSystem();
