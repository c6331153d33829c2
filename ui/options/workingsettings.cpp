// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options/workingsettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Carries the font between the display settings and the font dialog: fontOf fills the dialog, and
// withChosenFont puts its answer into a copy of the settings, the size rounded by roundFontSize.
qint16 roundFontSize(double points)
{
    const double lower = std::floor(points);
    const double fraction = points - lower;
    double whole = lower;
    // 10.5 stays at 10, which is even; 11.5 becomes 12.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2) != 0))
        whole = lower + 1;
    // 0.3 rounds to 0 and is raised to 1; the upper bound keeps the cast within qint16.
    return static_cast<qint16>(std::clamp(whole, 1.0, double(std::numeric_limits<qint16>::max())));
}

SystemDialogs::Font fontOf(const DisplaySettings &settings)
{
    return {settings.FontName, double(settings.FontSize), settings.FontBold != 0,
            settings.FontItalic != 0};
}

DisplaySettings withChosenFont(DisplaySettings settings, const SystemDialogs::Font &font)
{
    settings.FontName = font.name;
    settings.FontSize = roundFontSize(font.size);
    // Set flags are stored as -1, but fontOf takes any non-zero value as set.
    settings.FontBold = font.bold ? -1 : 0;
    settings.FontItalic = font.italic ? -1 : 0;
    return settings;
}
