// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/displaysettings.h"

#include <QFont>

// The fonts of the splash and of the main window's first page, in one place: the windows take
// theirs from here, and the start loads them all before its first window, while the session
// bus may still be connecting.

// The frames' captions and what the frames hold: `base` at 8 points.
QFont frameFont(QFont base);
// The section list: the longest numerals, LXXXVIII and CXXXVIII, show whole in its narrow box.
QFont numeralsFont();
// The splash's title, "MS Sans Serif" 18.
QFont splashTitleFont();

// Loads every one of them, with the program's own font and the reader's display font.
void loadFirstWindowFonts(const DisplaySettings &settings);
