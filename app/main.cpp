#include "app/programicon.h"
#include "app/startsequence.h"
#include "platform/qtclock.h"
#include "platform/qtpageprinter.h"
#include "platform/qtprompter.h"
#include "platform/qtsettingsstore.h"
#include "platform/qtsystemdialogs.h"
#include "platform/seams.h"
#include "platform/sharedprinter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    QtPrompter prompter;
    QtSettingsStore settings;
    SharedPrinter printer;
    QtSystemDialogs dialogs(printer);
    QtPagePrinter pagePrinter(printer);
    QtClock clock;
    return runProgram({prompter, settings, dialogs, pagePrinter, clock});
}
