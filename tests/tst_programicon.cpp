#include "app/programicon.h"

#include <QTest>

class tst_ProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
};

void tst_ProgramIcon::sizes_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("menu") << 48;
    QTest::newRow("large") << 256;
}

// Both pictures are built in and decode at their own size, not scaled from the other.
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

QTEST_MAIN(tst_ProgramIcon)
#include "tst_programicon.moc"
