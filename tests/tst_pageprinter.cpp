#include "platform/qtpageprinter.h"
#include "platform/sharedprinter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The print form's text box in points (a twip is a twentieth of a point).
constexpr double kLeft = 105 / 20.0;
constexpr double kTop = 105 / 20.0;
constexpr double kRight = (105 + 11250) / 20.0;
constexpr double kBottom = (105 + 8100) / 20.0;
constexpr double kTolerance = 0.5;

struct Word
{
    QString text;
    QRectF box; // points, from the page's top left corner
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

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

// Paragraphs of numbered words, far more than one page holds, with blank lines between.
QString longText(QStringList *words)
{
    QString text;
    for (int paragraph = 0; paragraph < 12; ++paragraph) {
        for (int n = 0; n < 90; ++n) {
            const QString word = QStringLiteral("w%1x%2").arg(paragraph).arg(n);
            *words << word;
            text += word + (n < 89 ? QStringLiteral(" ") : QString());
        }
        text += QStringLiteral("\r\n\r\n");
    }
    return text;
}

} // namespace

class tst_PagePrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void longPageEndsAtTheLastWholeLine();
    void pagesOfOneJob_data();
    void pagesOfOneJob();
    void unwritableFileIsNamed();
};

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
    explicit PdfOutput(const QString &name)
        : pdf(dir.filePath(name))
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }

    QTemporaryDir dir;
    QString pdf;
    SharedPrinter shared;
    QPrinter &printer = shared.get();
    QtPagePrinter pagePrinter{shared};
};

} // namespace

void tst_PagePrinter::longPageEndsAtTheLastWholeLine()
{
    PdfOutput out("page.pdf");
    const QString &pdf = out.pdf;
    QPrinter &printer = out.printer;
    QtPagePrinter &pagePrinter = out.pagePrinter;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    QStringList expected;
    QString error;
    QVERIFY(pagePrinter.printPages({longText(&expected)}, 1, &error));

    QCOMPARE(pageCount(pdf), 1);
    const auto size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(run("pdfinfo", {pdf}));
    QVERIFY(size.hasMatch());
    QVERIFY2(size.captured(1).toDouble() < size.captured(2).toDouble(), "not portrait");
    QVERIFY(run("pdffonts", {pdf}).contains("LiberationSans-Bold"));

    const QList<Word> words = wordsOfPage(pdf, 1);
    QVERIFY(words.size() > 100);
    QVERIFY(words.size() < expected.size());
    QStringList printed;
    QList<double> lineTops;
    double lastBottom = 0;
    for (const Word &word : words) {
        printed << word.text;
        QVERIFY2(word.box.left() >= kLeft - kTolerance, qPrintable(word.text));
        QVERIFY2(word.box.right() <= kRight + kTolerance, qPrintable(word.text));
        QVERIFY2(word.box.top() >= kTop - kTolerance, qPrintable(word.text));
        QVERIFY2(word.box.bottom() <= kBottom + kTolerance, qPrintable(word.text));
        if (lineTops.isEmpty() || word.box.top() > lineTops.last() + 1)
            lineTops << word.box.top();
        lastBottom = qMax(lastBottom, word.box.bottom());
    }
    QCOMPARE(printed, expected.mid(0, printed.size()));
    QVERIFY(qAbs(words.first().box.left() - kLeft) < 1.5);

    // Lines follow at one pitch, blank lines included; one more would cross the box's bottom.
    QVERIFY(lineTops.size() >= 2);
    const double pitch = lineTops[1] - lineTops[0];
    QVERIFY(pitch > 11 && pitch < 16);
    QVERIFY2(lastBottom + pitch > kBottom,
             qPrintable(QString("a line of %1 pt still fits below %2").arg(pitch).arg(lastBottom)));
}

void tst_PagePrinter::pagesOfOneJob_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("copies");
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
    QCOMPARE(out.printer.copyCount(), copies);
}

void tst_PagePrinter::unwritableFileIsNamed()
{
    PdfOutput out("no such folder/page.pdf");
    QString error;
    QVERIFY(!out.pagePrinter.printPages({"text"}, 1, &error));
    QCOMPARE(error,
             QString("the file %1 cannot be written: No such file or directory").arg(out.pdf));
}

QTEST_MAIN(tst_PagePrinter)
#include "tst_pageprinter.moc"
