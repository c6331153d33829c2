// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/contrast.h"

#include <QTest>

// Checks the contrast formula against known values first, then the choice of a readable colour,
// whose test measures its result with that same formula.
class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void readable_data();
    void readable();
};

void TestContrast::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");
    // The ratio is (1 + 0.05) / (0 + 0.05) = 21, the greatest there is. Equal colours give 1, the
    // least, and the order of the two does not matter.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("alike") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
    QTest::newRow("either way") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    // The grey that just passes on white, and the page's white on blue.
    QTest::newRow("grey 767676") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("white on blue") << QColor(Qt::white) << QColor(0, 0, 0xFF) << 8.59;
    QTest::newRow("red on grey") << QColor(0xFF, 0, 0) << QColor(0xC0, 0xC0, 0xC0) << 2.20;
    QTest::newRow("blue on dark") << QColor(0, 0, 0xFF) << QColor(0x31, 0x36, 0x3B) << 1.42;
}

void TestContrast::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    // The expected values are rounded to two decimals, so a difference below 0.01 counts as equal.
    QVERIFY2(qAbs(contrastRatio(a, b) - expected) < 0.01,
             qPrintable(QString::number(contrastRatio(a, b))));
}

void TestContrast::readable_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::newRow("white on blue") << QColor(Qt::white) << QColor(0, 0, 0xFF) << true;
    QTest::newRow("blue on white") << QColor(0, 0, 0xFF) << QColor(Qt::white) << true;
    QTest::newRow("red on grey") << QColor(0xFF, 0, 0) << QColor(0xC0, 0xC0, 0xC0) << false;
    QTest::newRow("blue on dark") << QColor(0, 0, 0xFF) << QColor(0x31, 0x36, 0x3B) << false;
    QTest::newRow("pink on white") << QColor(0xFF, 0x80, 0x80) << QColor(Qt::white) << false;
    // Opaque white is kept on this blue, but with alpha 160 the blue shows through and the colour
    // must be replaced.
    QTest::newRow("faint white on blue")
        << QColor(255, 255, 255, 160) << QColor(0, 0, 0xFF) << false;
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << false;
    // Mid grey, where black and white both only just pass.
    QTest::newRow("grey on grey") << QColor(0x77, 0x77, 0x77) << QColor(0x76, 0x76, 0x76) << false;
}

// The colour given is kept where it reads; otherwise the one found reads, and a red stays a red.
void TestContrast::readable()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor found = readableOn(wanted, background);
    QVERIFY2(contrastRatio(found, background) >= kReadableContrast, qPrintable(found.name()));
    // Checks both directions: a readable colour comes back unchanged, an unreadable one does not.
    QCOMPARE(found == wanted, kept);
    // Greys have no hue and report -1, so they may turn black or white. For the others two degrees
    // allow for rounding in the colour channels.
    if (wanted.hsvHue() >= 0)
        QVERIFY2(qAbs(found.hsvHue() - wanted.hsvHue()) <= 2, qPrintable(found.name()));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
