// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

#include <cmath>

// All geometry is kept in twips; 15 twips make one device-independent pixel (96 dpi).
namespace twips {

constexpr int perPixel = 15;

inline int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / perPixel));
}
inline int fromPixels(int pixels)
{
    return pixels * perPixel;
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
