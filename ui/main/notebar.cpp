// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/notebar.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace {

constexpr int limit = 500;

} // namespace

int noteHeightWhileDragging(int famPageHeight, int txtMainTop, int barTop)
{
    // The note height is kept in 16 bits; a pointer dragged far past the frame must not wrap it.
    return std::clamp(famPageHeight - txtMainTop - barTop, int{std::numeric_limits<qint16>::min()},
                      int{std::numeric_limits<qint16>::max()});
}

int noteHeightOnRelease(int noteHeight, int famPageHeight)
{
    if (noteHeight < limit)
        noteHeight = limit;
    if (noteHeight > famPageHeight - limit)
        noteHeight = famPageHeight - limit;
    return noteHeight;
}
