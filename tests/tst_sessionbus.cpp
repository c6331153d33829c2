// SPDX-License-Identifier: GPL-3.0-or-later
// The session bus is connected before the application object exists. Qt takes the first
// thread that touches it as its main thread, so another thread that does so first must not
// take that place from the one that connects the bus.
#include "platform/sessionbus.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <thread>

namespace {

bool wrongMainThread = false;

void recordWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("not created in the main() thread")))
        wrongMainThread = true;
}

} // namespace

int main(int argc, char *argv[])
{
    std::jthread bus = connectSessionBus();
    // Stands for a bus thread that gets to Qt before this one does.
    std::thread([] {
        static_cast<void>(QThread::currentThread());
    }).join();
    qInstallMessageHandler(recordWarning);
    int code = 0;
    {
        QCoreApplication app(argc, argv);
        if (wrongMainThread) {
            std::fputs("FAIL: the application object is not on Qt's main thread\n", stderr);
            code = 1;
        }
        bus.join();
    }
    if (code == 0)
        std::fputs("PASS: the thread that connects the bus stays Qt's main thread\n", stdout);
    return code;
}
