// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/displaysettings.h"

#include <QFont>

// `base` with the display font's name, size, bold and italic.
inline QFont displayFont(const DisplaySettings &settings, QFont base)
{
    base.setBold(settings.FontBold != 0);
    base.setPointSize(settings.FontSize);
    base.setFamily(settings.FontName);
    base.setItalic(settings.FontItalic != 0);
    return base;
}
