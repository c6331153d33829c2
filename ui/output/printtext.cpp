#include "ui/output/printtext.h"

#include "platform/busycursor.h"
#include "platform/pageprinter.h"

bool PrintText(PagePrinter &printer, const QString &text, int copies, QString *error)
{
    BusyCursor busy;
    return printer.printPage(text, copies, error);
}

QString printFailureMessage(const QString &error)
{
    return QStringLiteral("The page could not be printed: %1.").arg(error);
}
