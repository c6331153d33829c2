#pragma once

#include "platform/pageprinter.h"

class QPrinter;

class QtPagePrinter : public PagePrinter
{
public:
    explicit QtPagePrinter(QPrinter &printer);

    bool printPage(const QString &text, int copies, QString *error) override;

private:
    QPrinter &m_printer;
};
