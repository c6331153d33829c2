// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionbus.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QDBusConnection>
#include <QThread>

std::jthread connectSessionBus()
{
    // Qt takes the first thread that asks for its thread data as the main thread: this one,
    // not the bus's, which may get there first when the bus answers quickly.
    static_cast<void>(QThread::currentThread());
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
