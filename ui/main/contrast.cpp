// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures how well two colours stand apart and picks ones that stay legible. Each channel is made
// linear, the three are weighted into a luminance, and two luminances give a ratio; readableOn
// blends a wanted colour toward black or white until that ratio suffices.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor &front, const QColor &back, double share)
{
    const auto channel = [share](int f, int b) {
        return static_cast<int>(std::lround(b + (f - b) * share));
    };
    return QColor(channel(front.red(), back.red()), channel(front.green(), back.green()),
                  channel(front.blue(), back.blue()));
}

QColor textOn(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QColor readableOn(const QColor &wanted, const QColor &background)
{
    // Luminance ignores alpha, so a translucent colour is first flattened onto its background.
    const QColor opaque = mixed(wanted, background, wanted.alphaF());
    if (contrastRatio(opaque, background) >= kReadableContrast)
        return opaque;
    // Toward the end that stands out more, only as far as needed: the hue is kept where it can be.
    const QColor end = textOn(background);
    constexpr int steps = 64;
    for (int step = 1; step < steps; ++step) {
        const QColor tried = mixed(end, opaque, static_cast<double>(step) / steps);
        if (contrastRatio(tried, background) >= kReadableContrast)
            return tried;
    }
    // Step 64 would be this colour itself. Black or white reaches at least about 4.58 on any
    // background, so the limit of 4.5 is met.
    return end;
}
