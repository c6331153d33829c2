// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class PagePrinter;

// Prints `text` whole, on as many sheets as it needs, `copies` times as the last print dialog
// chose. False with the reason in `error` when it could not be printed.
bool PrintText(PagePrinter &printer, const QString &text, int copies, QString *error);

// Prints each text from a sheet of its own, in one job.
bool PrintTexts(PagePrinter &printer, const QStringList &texts, int copies, QString *error);

// What the reader is told when PrintText failed with `error`.
QString printFailureMessage(const QString &error);
