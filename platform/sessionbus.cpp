// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionbus.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QDBusConnection>

std::jthread connectSessionBus()
{
    return std::jthread([] {
        static_cast<void>(QDBusConnection::sessionBus().isConnected());
    });
}

#else

std::jthread connectSessionBus()
{
    return {};
}

#endif
