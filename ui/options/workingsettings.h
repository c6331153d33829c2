// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/displaysettings.h"
#include "platform/systemdialogs.h"

// A size from the font dialog in whole points, a half going to the even neighbour.
qint16 roundFontSize(double points);

// The font dialog's starting font: the font of `settings`.
SystemDialogs::Font fontOf(const DisplaySettings &settings);

// `settings` with the font chosen in the font dialog, its size in whole points.
DisplaySettings withChosenFont(DisplaySettings settings, const SystemDialogs::Font &font);
