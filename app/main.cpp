// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programversion.h"
#include "app/startsequence.h"
#include "app/starttrace.h"
#include "platform/fontwarmup.h"
#include "platform/qtclock.h"
#include "platform/qtpageprinter.h"
#include "platform/qtprompter.h"
#include "platform/qtsettingsstore.h"
#include "platform/qtsystemdialogs.h"
#include "platform/seams.h"
#include "platform/sessionbus.h"
#include "platform/sharedprinter.h"
#include "platform/windowsystem.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    traceStart("main");
    // Answered before any window system is asked for, so it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(qPrintable(versionText(QStringLiteral("orsavine"))), stdout);
        return 0;
    }
    chooseWindowSystem();
    std::jthread fonts = warmUpFonts();
    std::jthread sessionBus = connectSessionBus();
    QApplication app(argc, argv);
    traceStart("application object");
    if (fonts.joinable())
        fonts.join();
    traceStart("font configuration read");
    // The desktop then takes the menu entry's icon, drawn sharp at any scale, for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("orsavine"));
    QtPrompter prompter;
    QtSettingsStore settings;
    SharedPrinter printer;
    QtSystemDialogs dialogs(printer);
    QtPagePrinter pagePrinter(printer);
    QtClock clock;
    const int code = runProgram({prompter, settings, dialogs, pagePrinter, clock});
    // Before the application object goes.
    if (sessionBus.joinable())
        sessionBus.join();
    return code;
}
