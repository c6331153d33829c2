#include "app/startsequence.h"
#include "platform/qtprompter.h"
#include "platform/qtsettingsstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtPrompter prompter;
    QtSettingsStore settings;
    return runProgram(prompter, settings);
}
