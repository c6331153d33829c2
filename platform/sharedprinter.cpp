// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedprinter.h"

#include <QPrinter>

// Makes the printer on the first get() and returns that same one afterwards.
SharedPrinter::SharedPrinter() = default;

// Defined here because unique_ptr can delete only a complete QPrinter.
SharedPrinter::~SharedPrinter() = default;

QPrinter &SharedPrinter::get()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}
