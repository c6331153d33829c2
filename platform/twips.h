// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

// All geometry is kept in twips. At the design font 15 twips make one device-independent pixel
// (96 dpi); a larger font, as a reader with low vision sets the desktop's, makes every twip
// larger by as much, so the forms grow with the text they hold.
namespace twips {

constexpr int perPixel = 15;
// The general font the forms' twips were laid out for.
constexpr double designPointSize = 9;

// How much larger than the design font the forms' font is: 1 at the design size and below.
inline double fontScale()
{
    const QFont font = QGuiApplication::font();
    // A font given in pixels, as some desktops do, counted at 96 dpi as the twips are.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return std::max(1.0, points / designPointSize);
}

// A point size the forms give a text of their own, grown with the forms.
inline double fontPoints(double designPoints)
{
    return designPoints * fontScale();
}

inline int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips * fontScale() / perPixel));
}
inline int fromPixels(int pixels)
{
    return static_cast<int>(std::lround(pixels * perPixel / fontScale()));
}

inline QRect toPixels(const QRect &r)
{
    return QRect(toPixels(r.x()), toPixels(r.y()), toPixels(r.width()), toPixels(r.height()));
}
inline QSize toPixels(const QSize &s)
{
    return QSize(toPixels(s.width()), toPixels(s.height()));
}
inline QRect fromPixels(const QRect &r)
{
    return QRect(fromPixels(r.x()), fromPixels(r.y()), fromPixels(r.width()),
                 fromPixels(r.height()));
}

} // namespace twips
