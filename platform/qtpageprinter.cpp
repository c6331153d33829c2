#include "platform/qtpageprinter.h"

#include "platform/sharedprinter.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr int kTextLeft = 105;
constexpr int kTextTop = 105;
constexpr int kTextWidth = 11250;
constexpr int kTextHeight = 8100;

QFont printFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

// Every kind of line end breaks the line, as in the print form's text box.
QString withLineSeparators(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return result;
}

// Draws the lines of `layout` that fit whole into `box`; a clip would leave the rest in the
// file, hidden but still there.
void drawFittingLines(QPainter &painter, QTextLayout &layout, const QRectF &box)
{
    layout.beginLayout();
    qreal y = 0;
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(box.width());
        if (y + line.height() > box.height())
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines << line;
    }
    layout.endLayout();
    for (const QTextLine &line : lines)
        line.draw(&painter, box.topLeft());
}

} // namespace

QtPagePrinter::QtPagePrinter(SharedPrinter &printer)
    : m_printer(printer)
{}

QPrinter &QtPagePrinter::printer() const
{
    return m_printer.get();
}

int QtPagePrinter::PreparePrinter(int copies)
{
    copies = qMax(1, copies);
    printer().setFullPage(true);
    printer().setPageOrientation(QPageLayout::Portrait);
    // PDF output, for one, cannot make copies: they are printed as repeated pages.
    const bool printerCopies = printer().supportsMultipleCopies();
    printer().setCopyCount(printerCopies ? copies : 1);
    return printerCopies ? 1 : copies;
}

bool QtPagePrinter::printPages(const QStringList &texts, int copies, QString *error)
{
    const bool printed = drawPages(texts, PreparePrinter(copies), error);
    // The next print dialog offers the copies chosen last.
    printer().setCopyCount(qMax(1, copies));
    return printed;
}

bool QtPagePrinter::drawPages(const QStringList &texts, int repeats, QString *error)
{
    QPainter painter;
    if (!painter.begin(&printer())) {
        if (error)
            *error = startFailure();
        return false;
    }
    const qreal perTwipX = printer().logicalDpiX() / kTwipsPerInch;
    const qreal perTwipY = printer().logicalDpiY() / kTwipsPerInch;
    const QRectF box(kTextLeft * perTwipX, kTextTop * perTwipY, kTextWidth * perTwipX,
                     kTextHeight * perTwipY);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    bool ok = true;
    bool first = true;
    for (const QString &text : texts) {
        QTextLayout layout(withLineSeparators(text), printFont(), &printer());
        layout.setTextOption(option);
        for (int repeat = 0; ok && repeat < repeats; ++repeat) {
            if (!first && !printer().newPage())
                ok = false;
            first = false;
            if (!ok)
                break;
            painter.fillRect(printer().paperRect(QPrinter::DevicePixel), Qt::white);
            painter.setPen(Qt::black);
            drawFittingLines(painter, layout, box);
        }
    }
    ok = painter.end() && ok && printer().printerState() != QPrinter::Error
         && printer().printerState() != QPrinter::Aborted;
    if (!ok && error)
        *error = QStringLiteral("%1 stopped while printing").arg(printerDescription());
    return ok;
}

QString QtPagePrinter::printerDescription() const
{
    if (!printer().outputFileName().isEmpty())
        return QStringLiteral("the file %1").arg(printer().outputFileName());
    if (!printer().printerName().isEmpty())
        return QStringLiteral("the printer %1").arg(printer().printerName());
    return QStringLiteral("the printer");
}

QString QtPagePrinter::startFailure() const
{
    if (!printer().outputFileName().isEmpty()) {
        // The printer does not say why; opening the file does.
        QFile file(printer().outputFileName());
        const bool existed = file.exists();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return QStringLiteral("%1 cannot be written: %2")
                .arg(printerDescription(), file.errorString());
        if (!existed)
            file.remove();
        return QStringLiteral("%1 cannot be written").arg(printerDescription());
    }
    return QStringLiteral("%1 cannot be started").arg(printerDescription());
}
