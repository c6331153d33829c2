#include "platform/qtpageprinter.h"

#include <QPainter>
#include <QPrinter>

QtPagePrinter::QtPagePrinter(QPrinter &printer)
    : m_printer(printer)
{}

bool QtPagePrinter::printPage(const QString &text, int copies, QString *error)
{
    m_printer.setCopyCount(qMax(1, copies));
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        if (error)
            *error = QStringLiteral("the printer cannot be started");
        return false;
    }
    painter.drawText(painter.viewport(), Qt::TextWordWrap, text);
    return painter.end();
}
