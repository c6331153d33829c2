// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The least contrast at which a reader with low vision still reads ordinary text.
constexpr double kReadableContrast = 4.5;

// The contrast of two colours as WCAG 2 measures it: 1 for alike, 21 for black and white.
double contrastRatio(const QColor &a, const QColor &b);

// `wanted` where it reaches kReadableContrast against `background`; otherwise the colour
// nearest to it, toward black or toward white, that does.
QColor readableOn(const QColor &wanted, const QColor &background);

// Black or white, whichever stands out more against `background`.
QColor textOn(const QColor &background);

// `front` laid over `back` at `share` (0 to 1) of its strength.
QColor mixed(const QColor &front, const QColor &back, double share);
