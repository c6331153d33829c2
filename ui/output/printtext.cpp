// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/printtext.h"

#include "ui/kit/busycursor.h"
#include "platform/pageprinter.h"

// Sends page texts to the printer and words the failure message; a single text goes through
// PrintTexts as a list of one.
bool PrintText(PagePrinter &printer, const QString &text, int copies, QString *error)
{
    return PrintTexts(printer, {text}, copies, error);
}

bool PrintTexts(PagePrinter &printer, const QStringList &texts, int copies, QString *error)
{
    // Lives until the return, so it spans the whole print call.
    BusyCursor busy;
    return printer.printPages(texts, copies, error);
}

QString printFailureMessage(const QString &error)
{
    return QStringLiteral("The page could not be printed: %1.").arg(error);
}
