// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The open book of the splash at the sizes a window shows, drawn from desktop/orsavine.svg.
// Only small ones: every window hands each size to the window system when it is shown, and
// the menu entry's large picture is installed beside the program.
QIcon programIcon();
