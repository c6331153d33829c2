// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pageprinter.h"

class QPagedPaintDevice;
class QPrinter;
class SharedPrinter;

// Prints each text as the print form lays it out, on as many sheets as it needs: white sheets
// carrying the text in "Arial" 11.25 pt bold, wrapped within 11250 twips (less where the
// printable area is narrower), 105 twips in from the left and top of the printable area and
// down to its bottom, portrait. Each text starts on a sheet of its own.
class QtPagePrinter : public PagePrinter
{
public:
    explicit QtPagePrinter(SharedPrinter &printer);

    bool printPages(const QStringList &texts, int copies, QString *error) override;

private:
    // The printer's settings for one page; the number of times the page is to be drawn.
    int PreparePrinter(int copies);
    bool printToPrinter(const QStringList &texts, int repeats, QString *error);
    bool printToFile(const QStringList &texts, int repeats, QString *error);
    // Puts `bytes` in the place of the output file; on any failure the old file stays.
    bool writeFile(const QByteArray &bytes, QString *error);
    QString printerDescription() const;

    QPrinter &printer() const;

    SharedPrinter &m_printer;
};
