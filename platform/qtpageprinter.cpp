// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtpageprinter.h"

#include "platform/sharedprinter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>

#include <optional>

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr int kTextLeft = 105;
constexpr int kTextTop = 105;
constexpr int kTextWidth = 11250;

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

// The text box on each sheet, in device pixels from the printable area's top left corner:
// the form's place and width, as far as the printable area reaches, and down to its bottom.
QRectF textBox(const QPagedPaintDevice &device)
{
    const qreal perTwipX = device.logicalDpiX() / kTwipsPerInch;
    const qreal perTwipY = device.logicalDpiY() / kTwipsPerInch;
    const QSizeF printable = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    const QPointF topLeft(kTextLeft * perTwipX, kTextTop * perTwipY);
    return QRectF(topLeft, QSizeF(qMin(kTextWidth * perTwipX, printable.width() - topLeft.x()),
                                  printable.height() - topLeft.y()));
}

// The lines of one text, each sheet's lines starting at the top of the box. Only whole lines
// are drawn: a clip would leave the rest in the file, hidden but still there.
class SheetLayout
{
public:
    SheetLayout(const QString &text, QPaintDevice &device, const QRectF &box)
        : m_layout(withLineSeparators(text), printFont(), &device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        qreal sheetTop = 0;
        qreal y = 0;
        m_sheetTops << 0;
        m_sheetStarts << 0;
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(box.width());
            // A line taller than the box still gets a sheet of its own.
            if (y > sheetTop && y + line.height() - sheetTop > box.height()) {
                sheetTop = y;
                m_sheetStarts << m_layout.lineCount() - 1;
                m_sheetTops << sheetTop;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout.endLayout();
        m_sheetStarts << m_layout.lineCount();
    }

    int sheets() const { return static_cast<int>(m_sheetTops.size()); }

    void drawSheet(QPainter &painter, int sheet, const QPointF &boxTopLeft) const
    {
        const QPointF origin = boxTopLeft - QPointF(0, m_sheetTops[sheet]);
        for (int i = m_sheetStarts[sheet]; i < m_sheetStarts[sheet + 1]; ++i)
            m_layout.lineAt(i).draw(&painter, origin);
    }

private:
    QTextLayout m_layout;
    QList<qreal> m_sheetTops;
    QList<int> m_sheetStarts;
};

// Draws every text, `repeats` times over, on `device`; false when a new sheet was refused.
bool drawTexts(QPainter &painter, QPagedPaintDevice &device, const QStringList &texts, int repeats)
{
    const QRectF box = textBox(device);
    const QRectF sheet(QPointF(0, 0),
                       device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    bool first = true;
    for (const QString &text : texts) {
        const SheetLayout layout(text, device, box);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            for (int page = 0; page < layout.sheets(); ++page) {
                if (!first && !device.newPage())
                    return false;
                first = false;
                painter.fillRect(sheet, Qt::white);
                painter.setPen(Qt::black);
                layout.drawSheet(painter, page, box.topLeft());
            }
        }
    }
    return true;
}

enum class Drawn { Done, NotStarted, Stopped };

Drawn draw(QPagedPaintDevice &device, const QStringList &texts, int repeats)
{
    QPainter painter;
    if (!painter.begin(&device))
        return Drawn::NotStarted;
    const bool drawn = drawTexts(painter, device, texts, repeats);
    return painter.end() && drawn ? Drawn::Done : Drawn::Stopped;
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
    // Counted from the printable area: real printers cannot print at the paper's edge.
    printer().setFullPage(false);
    printer().setPageOrientation(QPageLayout::Portrait);
    // PDF output, for one, cannot make copies: they are printed as repeated pages.
    const bool printerCopies = printer().supportsMultipleCopies();
    printer().setCopyCount(printerCopies ? copies : 1);
    return printerCopies ? 1 : copies;
}

bool QtPagePrinter::printPages(const QStringList &texts, int copies, QString *error)
{
    const int repeats = PreparePrinter(copies);
    const bool printed = printer().outputFileName().isEmpty()
                             ? printToPrinter(texts, repeats, error)
                             : printToFile(texts, repeats, error);
    // The next print dialog offers the copies chosen last.
    printer().setCopyCount(qMax(1, copies));
    return printed;
}

bool QtPagePrinter::printToPrinter(const QStringList &texts, int repeats, QString *error)
{
    const Drawn drawn = draw(printer(), texts, repeats);
    const bool printed = drawn == Drawn::Done && printer().printerState() != QPrinter::Error
                         && printer().printerState() != QPrinter::Aborted;
    if (!printed && error)
        *error = printerDescription()
                 + (drawn == Drawn::NotStarted ? QStringLiteral(" cannot be started")
                                               : QStringLiteral(" stopped while printing"));
    return printed;
}

// The PDF printer writes on, and says nothing, when the disc fills: the PDF is drawn whole in
// memory first, and the file replaces the old one only when every byte of it has reached the
// disc.
bool QtPagePrinter::printToFile(const QStringList &texts, int repeats, QString *error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPdfVersion(printer().pdfVersion());
    writer.setResolution(printer().resolution());
    writer.setPageLayout(printer().pageLayout());
    writer.setCreator(printer().creator());
    writer.setTitle(printer().docName());
    if (draw(writer, texts, repeats) != Drawn::Done || !pdf.data().trimmed().endsWith("%%EOF")) {
        if (error)
            *error = printerDescription() + QStringLiteral(" stopped while printing");
        return false;
    }
    return writeFile(pdf.data(), error);
}

bool QtPagePrinter::writeFile(const QByteArray &bytes, QString *error)
{
    const QString path = printer().outputFileName();
    // Where the folder takes no new file, the old one is written over in place: kept here, it
    // is written back when the new one fails.
    const bool existed = QFileInfo::exists(path);
    std::optional<QByteArray> before;
    QFile old(path);
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() && old.open(QIODevice::ReadOnly))
        before = old.readAll();
    old.close();
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error =
                printerDescription() + QStringLiteral(" cannot be written: ") + file.errorString();
        return false;
    }
    // A write that stops short is asked again, to learn why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            break;
        written += now;
    }
    if (written == bytes.size() && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    const bool restored = !before
                          || (old.open(QIODevice::WriteOnly | QIODevice::Truncate)
                              && old.write(*before) == before->size() && old.flush());
    if (error)
        *error = printerDescription() + QStringLiteral(" could not be written: ") + reason
                 + (!existed   ? QString()
                    : restored ? QStringLiteral("; the file that was there is kept as it was")
                               : QStringLiteral(", and the file that was there is lost"));
    return false;
}

QString QtPagePrinter::printerDescription() const
{
    if (!printer().outputFileName().isEmpty())
        return QStringLiteral("the file ") + printer().outputFileName();
    if (!printer().printerName().isEmpty())
        return QStringLiteral("the printer ") + printer().printerName();
    return QStringLiteral("the printer");
}
