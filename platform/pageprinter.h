// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The printer as the print dialog last set it up.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;

    // Prints each text laid out like the print form, from a sheet of its own and on as many
    // sheets as it needs, `copies` times, all in one job: printed to a file, separate jobs
    // would each replace the one before. False with the reason in `error` when they could not
    // be printed.
    virtual bool printPages(const QStringList &texts, int copies, QString *error) = 0;
};
