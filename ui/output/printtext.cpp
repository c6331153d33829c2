#include "ui/output/printtext.h"

#include "platform/pageprinter.h"

bool PrintText(PagePrinter &printer, const QString &text, int copies, QString *error)
{
    return printer.printPage(text, copies, error);
}
