// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesizelimit.h"
#include "fixturebook.h"
#include "platform/qtpageprinter.h"
#include "platform/sharedprinter.h"
#include "ui/output/pagetexts.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The print form's text box in points (a twip is a twentieth of a point), from the printable
// area's top left corner.
constexpr double kOffset = 105 / 20.0;
// That is 562.5 points; together with the offset of 5.25 the box ends 567.75 points from the
// printable area's left edge.
constexpr double kWidth = 11250 / 20.0;
// Slack in points for rounding in the PDF and in the tools that measure it.
constexpr double kTolerance = 0.5;
// An inch is 72 points or 25.4 mm, so a margin of 6.35 mm comes to 18 points.
constexpr double kPointsPerMm = 72 / 25.4;

struct Word
{
    QString text;
    QRectF box; // points, from the page's top left corner
};

// A program that does not start, takes over a minute or ends with an error code yields an empty
// string. The callers find no match in it, so the failure shows up in their own checks.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns -1 when the count cannot be read, which no expected number of sheets equals. The
// multiline option lets `^` match at the start of any line of the output, not only the first.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Passing the same number as first and last page limits the output to that sheet, and the final
// "-" sends it to standard output, where `run` reads it. The words keep the order in which the
// tool lists them.
QList<Word> wordsOfPage(const QString &pdf, int page)
{
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
        "([^<]*)</word>"));
    QList<Word> words;
    for (const auto &m : word.globalMatch(html)) {
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The printed text of a page of ten long sections of numbered words.
QString tenSectionPage(QStringList *words)
{
    QString page;
    // Every word is unique, from "w0x0" to "w9x159", so a lost, repeated or misplaced one shows up
    // when the lists are compared. Ten sections of 160 words and the two of the page reference
    // make 1602.
    for (int section = 0; section < 10; ++section) {
        for (int n = 0; n < 160; ++n) {
            const QString word = QStringLiteral("w%1x%2").arg(section).arg(n);
            *words << word;
            // The last word of a section gets no space, since the line ends follow it directly.
            page += word + (n < 159 ? QStringLiteral(" ") : QString());
        }
        page += QStringLiteral("\r\n\r\n");
    }
    *words << QStringLiteral("Orsavine") << QStringLiteral("p.17");
    // The reference "Orsavine p.17" is added by this call, which is why its two words were put on
    // the list by hand.
    return pagePrintText(page, 17);
}

QStringList textsOf(const QList<Word> &words)
{
    QStringList texts;
    for (const Word &word : words)
        texts << word.text;
    return texts;
}

} // namespace

// Most tests print to a PDF file and read it back with command line tools, comparing the words and
// their positions with what was sent. The last one goes through a real print queue instead.
class tst_PagePrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void longPageGoesOnOverSheets_data();
    void longPageGoesOnOverSheets();
    void textsStartOnSheetsOfTheirOwn();
    void pagesOfOneJob_data();
    void pagesOfOneJob();
    void unwritableFileIsNamed();
    void fullDiskKeepsTheOldFile();
    void realQueueKeepsInsideItsPrintableArea();
};

// Runs before every test, so each is skipped rather than failed where the tools that read the PDF
// are missing.
void tst_PagePrinter::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (Debian poppler-utils) are not installed");
}

namespace {

// The page printer writing a PDF file `name` in a folder of its own.
struct PdfOutput
{
    // Only the output format and the file name are set here; a test that cares about paper or
    // margins sets them on `printer` before printing. The name may include a folder, which is not
    // created.
    explicit PdfOutput(const QString &name)
        : pdf(dir.filePath(name))
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }

    // Members are initialised in this order, and each later one relies on an earlier one: `pdf` on
    // the folder, `printer` and `pagePrinter` on `shared`.
    QTemporaryDir dir;
    QString pdf;
    SharedPrinter shared;
    // A reference to the shared printer, so settings made through it are the ones `pagePrinter`
    // prints with.
    QPrinter &printer = shared.get();
    QtPagePrinter pagePrinter{shared};
};

} // namespace

void tst_PagePrinter::longPageGoesOnOverSheets_data()
{
    QTest::addColumn<double>("margin"); // mm on every side
    QTest::newRow("no margins") << 0.0;
    QTest::newRow("a printer's margins") << 6.35;
    QTest::newRow("narrower than the form") << 15.0;
}

// Every word, in order, over as many sheets as it takes, each filled down to the printable
// bottom; the page reference ends the text.
void tst_PagePrinter::longPageGoesOnOverSheets()
{
    QFETCH(double, margin);
    PdfOutput out("page.pdf");
    const QString &pdf = out.pdf;
    out.printer.setPageSize(QPageSize(QPageSize::A4));
    // Set wrong on purpose: the page printer has to turn the paper to portrait itself, which is
    // checked on the finished file below.
    out.printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(out.printer.setPageMargins(QMarginsF(margin, margin, margin, margin),
                                       QPageLayout::Millimeter));
    QStringList expected;
    QString error;
    // `expected` is filled while the arguments are built, so it holds the words by the time the
    // sheets are compared.
    QVERIFY2(out.pagePrinter.printPages({tenSectionPage(&expected)}, 1, &error), qPrintable(error));

    const auto size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(run("pdfinfo", {pdf}));
    QVERIFY(size.hasMatch());
    const double paperWidth = size.captured(1).toDouble();
    const double paperHeight = size.captured(2).toDouble();
    QVERIFY2(paperWidth < paperHeight, "not portrait");
    QVERIFY(run("pdffonts", {pdf}).contains("LiberationSans-Bold"));
    const double edge = margin * kPointsPerMm;
    const double left = edge + kOffset;
    const double top = edge + kOffset;
    // The nearer of the form's edge and the printable edge limits the line. On paper 595 points
    // wide, no margins give 567.75 from the form, while margins of 15 mm give about 552.5 from the
    // paper.
    const double right = qMin(left + kWidth, paperWidth - edge);
    const double bottom = paperHeight - edge;

    const int sheets = pageCount(pdf);
    // Three sheets guarantee at least two that must be filled to the bottom, since the last one is
    // exempt from that check.
    QVERIFY2(sheets >= 3, qPrintable(QString::number(sheets)));
    QStringList printed;
    double pitch = 0;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QList<Word> words = wordsOfPage(pdf, sheet);
        QVERIFY(!words.isEmpty());
        QList<double> lineTops;
        double lastBottom = 0;
        for (const Word &word : words) {
            QVERIFY2(word.box.left() >= left - kTolerance, qPrintable(word.text));
            QVERIFY2(word.box.right() <= right + kTolerance, qPrintable(word.text));
            QVERIFY2(word.box.top() >= top - kTolerance, qPrintable(word.text));
            QVERIFY2(word.box.bottom() <= bottom + kTolerance, qPrintable(word.text));
            // Words of one line share nearly the same top, so only a top more than a point lower
            // starts a new line.
            if (lineTops.isEmpty() || word.box.top() > lineTops.last() + 1)
                lineTops << word.box.top();
            lastBottom = qMax(lastBottom, word.box.bottom());
        }
        // The checks above only keep words from starting too far left; this one makes the text
        // begin at the box's edge.
        QVERIFY(qAbs(words.first().box.left() - left) < 1.5);
        // Lines follow at one pitch; one more would cross the printable bottom.
        if (sheet == 1)
            pitch = lineTops.value(1) - lineTops.value(0);
        // If the first sheet had a single line, `value(1)` would give 0 and the pitch would turn
        // out negative, which fails here too.
        QVERIFY2(pitch > 11 && pitch < 16, qPrintable(QString::number(pitch)));
        // The sheet's first line may be the blank one between two sections.
        QVERIFY2(lineTops.first() - top < pitch + 4, qPrintable(QString::number(lineTops.first())));
        // The last sheet may end anywhere, so only the ones before it must be full.
        if (sheet < sheets)
            QVERIFY2(lastBottom + pitch > bottom,
                     qPrintable(QString("sheet %1: a line of %2 pt still fits below %3")
                                    .arg(sheet)
                                    .arg(pitch)
                                    .arg(lastBottom)));
        printed << textsOf(words);
    }
    // Comparing the whole list shows that no word was lost, repeated or moved where one sheet
    // passes to the next.
    QCOMPARE(printed, expected);
}

// Each text starts on a sheet of its own; copies repeat the sheets of their text.
void tst_PagePrinter::textsStartOnSheetsOfTheirOwn()
{
    PdfOutput out("writings.pdf");
    QStringList longWords;
    const QString shortText = "II. Another one.";
    QString error;
    QVERIFY2(out.pagePrinter.printPages({tenSectionPage(&longWords), shortText}, 2, &error),
             qPrintable(error));

    const int sheets = pageCount(out.pdf);
    QVERIFY(sheets > 4);
    // The short text takes one sheet in each of its two copies, and the rest is split between the
    // copies of the long one. The division drops a remainder, so 9 sheets would give 3 per copy
    // and fail the next check, as 2 * 3 + 2 is 8.
    const int perCopy = (sheets - 2) / 2;
    QCOMPARE(sheets, 2 * perCopy + 2);
    QStringList first;
    for (int sheet = 1; sheet <= perCopy; ++sheet) {
        const QStringList words = textsOf(wordsOfPage(out.pdf, sheet));
        // The second copy of the long text starts only after the first is complete, so matching
        // sheets lie `perCopy` apart.
        QCOMPARE(textsOf(wordsOfPage(out.pdf, sheet + perCopy)), words);
        first << words;
    }
    QCOMPARE(first, longWords);
    QCOMPARE(textsOf(wordsOfPage(out.pdf, sheets - 1)), shortText.split(' '));
    QCOMPARE(textsOf(wordsOfPage(out.pdf, sheets)), shortText.split(' '));
}

void tst_PagePrinter::pagesOfOneJob_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("copies");
    // Words are joined by single spaces for splitting later; the line ends of the printed text do
    // not appear.
    QTest::addColumn<QStringList>("pages"); // each page's words
    const QString a = "I. A short page.\r\n\r\nOrsavine p.12";
    const QString b = "II. Another one.";
    const QString c = "III. And a third.";
    QTest::newRow("copies as repeated pages")
        << QStringList{a} << 3
        << QStringList{"I. A short page. Orsavine p.12", "I. A short page. Orsavine p.12",
                       "I. A short page. Orsavine p.12"};
    QTest::newRow("a page each") << QStringList{a, b, c} << 1
                                 << QStringList{"I. A short page. Orsavine p.12",
                                                "II. Another one.", "III. And a third."};
    // The copies of one text stay together: both of the first come before both of the second.
    QTest::newRow("a page each, with copies")
        << QStringList{b, c} << 2
        << QStringList{"II. Another one.", "II. Another one.", "III. And a third.",
                       "III. And a third."};
}

// Printed to a file, every page lands in the one document.
void tst_PagePrinter::pagesOfOneJob()
{
    QFETCH(QStringList, texts);
    QFETCH(int, copies);
    QFETCH(QStringList, pages);
    PdfOutput out("pages.pdf");
    const QString &pdf = out.pdf;
    QString error;
    QVERIFY2(out.pagePrinter.printPages(texts, copies, &error), qPrintable(error));

    QCOMPARE(pageCount(pdf), pages.size());
    for (int page = 1; page <= pages.size(); ++page) {
        QStringList words;
        for (const Word &word : wordsOfPage(pdf, page))
            words << word.text;
        QCOMPARE(words, pages[page - 1].split(' '));
    }
    // Repeating the pages in the file must leave the printer set to the number of copies asked
    // for.
    QCOMPARE(out.printer.copyCount(), copies);
}

void tst_PagePrinter::unwritableFileIsNamed()
{
    // The folder in this path does not exist, so the file cannot be created.
    PdfOutput out("no such folder/page.pdf");
    QString error;
    QVERIFY(!out.pagePrinter.printPages({"text"}, 1, &error));
    QCOMPARE(error,
             QString("the file %1 cannot be written: No such file or directory").arg(out.pdf));
}

// The PDF printer itself reports no error when the disc fills.
void tst_PagePrinter::fullDiskKeepsTheOldFile()
{
    PdfOutput out("page.pdf");
    QString error;
    // This successful print supplies the old file that the failed one must leave alone.
    QVERIFY2(out.pagePrinter.printPages({"The old page."}, 1, &error), qPrintable(error));
    const QByteArray old = fileBytes(out.pdf);
    QStringList words;
    const QString page = tenSectionPage(&words);
    {
        // The limit lies 1000 bytes above the old file's size, too little for three copies of the
        // long page. The inner block lifts it again before the last print.
        FileSizeLimit limit(old.size() + 1000);
        QVERIFY(limit.active());
        QVERIFY(!out.pagePrinter.printPages({page}, 3, &error));
    }
    QCOMPARE(error, QString("the file %1 could not be written: %2; the file that was there is kept "
                            "as it was")
                        .arg(out.pdf, qt_error_string(EFBIG)));
    QCOMPARE(fileBytes(out.pdf), old);
    // Hidden files are listed as well, so a partly written file left in the folder would be
    // noticed.
    QCOMPARE(QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.pdf"});

    // After the failure the same printer object must still work, and now replace the old file.
    QVERIFY2(out.pagePrinter.printPages({page}, 1, &error), qPrintable(error));
    QCOMPARE(textsOf(wordsOfPage(out.pdf, 1)), words.mid(0, wordsOfPage(out.pdf, 1).size()));
}

namespace {

// Whether the print server has no job left to do.
bool noJobPending()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    // Failing to ask counts as a job pending, so the caller goes on waiting instead of reading a
    // file that may be unfinished.
    return lpstat.waitForFinished(60000) && lpstat.exitCode() == 0
           && lpstat.readAllStandardOutput().isEmpty();
}

} // namespace

// The tests' own CUPS server (tests/printserver.sh, through CUPS_SERVER) has a default queue
// whose PPD gives the paper margins; it writes each job as a PDF file, whose words are
// measured against the queue's printable area.
void tst_PagePrinter::realQueueKeepsInsideItsPrintableArea()
{
    const QString server = qEnvironmentVariable("ORSAVINE_PRINT_SERVER");
    if (server.isEmpty())
        QSKIP("no print server of the tests: run this test through ctest, which starts one");
    // The file's presence means the server did not start, and its content is the reason, which
    // goes into the skip message.
    QFile notStarted(server + "/not-started");
    if (notStarted.open(QIODevice::ReadOnly))
        QSKIP(qPrintable("the tests' print server did not start: "
                         + QString::fromUtf8(notStarted.readAll()).trimmed()));
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    if (queue.isNull())
        QSKIP(qPrintable("Qt sees no default print queue on the tests' print server "
                         + qEnvironmentVariable("CUPS_SERVER")
                         + " (is Qt's CUPS print support installed?)"));
    const QString pdf = server + "/server/sheets.pdf";
    // Without this, a file from an earlier run could be measured in place of this job's output.
    QFile::remove(pdf);
    SharedPrinter shared;
    QPrinter &printer = shared.get();
    printer.setPrinterName(queue.printerName());
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    // With no margins the paper's edge and the printable edge would coincide, and the test would
    // prove nothing.
    QVERIFY2(printable.left() > 0 && printable.top() > 0,
             qPrintable("the queue " + queue.printerName() + " has no margins to keep inside"));
    QtPagePrinter pagePrinter(shared);
    QStringList expected;
    QString error;
    QVERIFY2(pagePrinter.printPages({tenSectionPage(&expected)}, 1, &error), qPrintable(error));
    // The queue finishes its work after `printPages` has returned, so the file is read only once
    // no job is left.
    QTRY_VERIFY_WITH_TIMEOUT(noJobPending(), 60000);

    const int sheets = pageCount(pdf);
    QVERIFY2(sheets >= 2, qPrintable(pdf + ": " + QString::number(sheets) + " sheets"));
    QStringList printed;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QList<Word> words = wordsOfPage(pdf, sheet);
        QVERIFY(!words.isEmpty());
        // The area's left and top edges move in by the form's offset of 5.25 points, then all four
        // sides move out by the tolerance.
        for (const Word &word : words)
            QVERIFY2(printable.adjusted(kOffset, kOffset, 0, 0)
                         .marginsAdded(QMarginsF(kTolerance, kTolerance, kTolerance, kTolerance))
                         .contains(word.box),
                     qPrintable(word.text));
        QVERIFY(qAbs(words.first().box.left() - printable.left() - kOffset) < 1.5);
        printed << textsOf(words);
    }
    QCOMPARE(printed, expected);
}

QTEST_MAIN(tst_PagePrinter)
#include "tst_pageprinter.moc"
