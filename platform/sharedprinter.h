// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QPrinter;

// The one printer that the print dialog sets up and the page printer then uses. Made when
// first needed: making it loads the print system, which would slow every start.
class SharedPrinter
{
public:
    SharedPrinter();
    ~SharedPrinter();
    SharedPrinter(const SharedPrinter &) = delete;
    SharedPrinter &operator=(const SharedPrinter &) = delete;

    QPrinter &get();

private:
    std::unique_ptr<QPrinter> m_printer;
};
