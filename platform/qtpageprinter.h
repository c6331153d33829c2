#pragma once

#include "platform/pageprinter.h"

class QPrinter;
class SharedPrinter;

// Prints each page as the print form shows it: a white page carrying the text in "Arial"
// 11.25 pt bold, wrapped within 11250 twips and cut after the last whole line that fits within
// 8100 twips, 105 twips in from the paper's left and top edges, portrait.
class QtPagePrinter : public PagePrinter
{
public:
    explicit QtPagePrinter(SharedPrinter &printer);

    bool printPages(const QStringList &texts, int copies, QString *error) override;

private:
    // The printer's settings for one page; the number of times the page is to be drawn.
    int PreparePrinter(int copies);
    bool drawPages(const QStringList &texts, int repeats, QString *error);
    QString printerDescription() const;
    QString startFailure() const;

    QPrinter &printer() const;

    SharedPrinter &m_printer;
};
