// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programicon.h"

#include <QTest>

class tst_ProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void onlySmallSizes();
};

void tst_ProgramIcon::sizes_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("title bar") << 16;
    QTest::newRow("task switcher") << 32;
    QTest::newRow("menu") << 48;
}

// Each picture is built in and decode at their own size, not scaled from the other.
void tst_ProgramIcon::sizes()
{
    QFETCH(int, size);

    const QIcon icon = programIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// A window hands every size to the window system as it is shown: a large one costs each
// window a decode and an upload.
void tst_ProgramIcon::onlySmallSizes()
{
    for (const QSize &size : programIcon().availableSizes())
        QVERIFY2(size.width() <= 48 && size.height() <= 48,
                 qPrintable(QString::number(size.width())));
}

QTEST_MAIN(tst_ProgramIcon)
#include "tst_programicon.moc"
