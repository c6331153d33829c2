// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontwarmup.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <fontconfig/fontconfig.h>

std::jthread warmUpFonts()
{
    // Qt's font database asks fontconfig for this same configuration; fontconfig keeps one.
    return std::jthread([] {
        FcInit();
    });
}

#else

std::jthread warmUpFonts()
{
    return {};
}

#endif
