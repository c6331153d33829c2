#pragma once

#include <QString>

// The printer as the print dialog last set it up.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;

    // Prints `text` as one page laid out like the print form, `copies` times. False with the
    // reason in `error` when it could not be printed.
    virtual bool printPage(const QString &text, int copies, QString *error) = 0;
};
