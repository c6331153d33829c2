// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mainlayout.h"
#include "ui/main/notebar.h"

#include <QTest>

namespace {

// Left edge, in twips, of the bar and the note box while the note pane is off. Only the left edge
// goes there. Top, width and height keep their last values, so the pane can come back unchanged.
constexpr int hidden = -20000;

// The layout of a 19200 x 10800 twip client with a 700-twip note pane, the start of the cases
// that shrink the window.
MainLayout normalLayout()
{
    return computeMainLayout(initialMainLayout(), {QRect(0, 0, 19200, 10800), 700, true});
}

} // namespace

// Checks the layout arithmetic on plain rectangles in twips, without a window. computeMainLayout()
// takes the previous layout and the new client area, and the previous layout matters because a
// size that cannot be used leaves the old value standing. The two note height functions cover a
// drag and its release, and the last test chains all three the way a real drag would. Each _data()
// slot feeds the test of the same name.
class tst_MainLayout : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfWindow_data();
    void layoutOfWindow();
    void wideningMovesOnlyThePageAndItsBoxes();
    void refusedSizesKeepTheirValues_data();
    void refusedSizesKeepTheirValues();
    void turningThePaneBackOnRestoresTheNoteHeight();
    void noteHeightWhileDragging_data();
    void noteHeightWhileDragging();
    void noteHeightOnRelease_data();
    void noteHeightOnRelease();
    void barSettlesAboveTheDropPoint_data();
    void barSettlesAboveTheDropPoint();
};

void tst_MainLayout::layoutOfWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("noteHeight");
    QTest::addColumn<bool>("viewNote");
    QTest::addColumn<int>("bandTop");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("mainHeight");
    QTest::addColumn<int>("barTop"); // looked at with the note pane on only

    // Worked through: the band starts at 5095 - 1095 - 50 = 3950 and the page frame ends 50 above
    // it, at 3900. Of that height the text box gets 3900 - 150 (top) - 75 (bottom margin) - 195
    // (bar) - 700 (note) = 2780, so the bar sits at 150 + 2780 = 2930.
    QTest::newRow("design size, note on")
        << 9360 << 5095 << 700 << true << 3950 << 3900 << 2780 << 2930;
    QTest::newRow("1280 x 720, note on")
        << 19200 << 10800 << 700 << true << 9655 << 9605 << 8485 << 8635;
    // With the pane off, the text box also takes the room of bar and note: 9605 - 150 - 75 = 9380.
    // The barTop of 0 is a filler that the test does not read.
    QTest::newRow("1280 x 720, note off")
        << 19200 << 10800 << 700 << false << 9655 << 9605 << 9380 << 0;
    QTest::newRow("large, tall note on")
        << 27000 << 15000 << 2500 << true << 13855 << 13805 << 10885 << 11035;
    QTest::newRow("large, tall note off")
        << 27000 << 15000 << 2500 << false << 13855 << 13805 << 13580 << 0;
}

void tst_MainLayout::layoutOfWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, noteHeight);
    QFETCH(bool, viewNote);
    QFETCH(int, bandTop);
    QFETCH(int, pageHeight);
    QFETCH(int, mainHeight);
    QFETCH(int, barTop);

    const MainLayout l =
        computeMainLayout(initialMainLayout(), {QRect(0, 0, width, height), noteHeight, viewNote});

    QCOMPARE(l.famTextToLookFor, QRect(0, bandTop, 3510, 1095));
    QCOMPARE(l.famMove, QRect(3570, bandTop, 3390, 1095));
    QCOMPARE(l.famQuery, QRect(7035, bandTop, 1110, 1095));
    QCOMPARE(l.famGoTo, QRect(8190, bandTop, 1170, 1095));
    QCOMPARE(l.famPage, QRect(0, 0, width, pageHeight));
    QCOMPARE(l.txtMain, QRect(50, 150, width - 100, mainHeight));
    // Checked for both states: the note box keeps its height even while it is parked off the
    // window.
    QCOMPARE(l.txtNote.height(), noteHeight);
    if (viewNote) {
        QCOMPARE(l.cmdBar, QRect(50, barTop, width - 100, 195));
        QCOMPARE(l.txtNote, QRect(50, barTop + 195, width - 100, noteHeight));
        // y() + height() is used because QRect::bottom() is one less than the true lower edge.
        QCOMPARE(l.txtNote.y() + l.txtNote.height(), pageHeight - 75);
    } else {
        QCOMPARE(l.cmdBar.left(), hidden);
        QCOMPARE(l.txtNote.left(), hidden);
        QCOMPARE(l.txtMain.y() + l.txtMain.height(), pageHeight - 75);
    }
}

void tst_MainLayout::wideningMovesOnlyThePageAndItsBoxes()
{
    const MainLayout narrow = normalLayout();
    // The narrow layout is passed in as the previous one, as in a real resize, so a value wrongly
    // carried over would show up here.
    const MainLayout wide = computeMainLayout(narrow, {QRect(0, 0, 25200, 10800), 700, true});

    QCOMPARE(wide.famTextToLookFor, narrow.famTextToLookFor);
    QCOMPARE(wide.famMove, narrow.famMove);
    QCOMPARE(wide.famQuery, narrow.famQuery);
    QCOMPARE(wide.famGoTo, narrow.famGoTo);
    // adjusted() moves only the right edge here: 25200 - 19200 = 6000 twips more width, with
    // position and height unchanged.
    QCOMPARE(wide.famPage, narrow.famPage.adjusted(0, 0, 6000, 0));
    QCOMPARE(wide.txtMain, narrow.txtMain.adjusted(0, 0, 6000, 0));
    QCOMPARE(wide.cmdBar, narrow.cmdBar.adjusted(0, 0, 6000, 0));
    QCOMPARE(wide.txtNote, narrow.txtNote.adjusted(0, 0, 6000, 0));
}

// Each case starts from normalLayout(): famPage (0, 0, 19200, 9605), txtMain height 8485, the
// note box 700 high.
void tst_MainLayout::refusedSizesKeepTheirValues_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<int>("noteHeight");
    QTest::addColumn<bool>("viewNote");
    QTest::addColumn<int>("bandTop");
    QTest::addColumn<QRect>("famPage");
    QTest::addColumn<QRect>("txtMain");
    QTest::addColumn<QRect>("cmdBar");
    QTest::addColumn<QRect>("txtNote");

    // The band still follows the client, 1000 - 1145 = -145, but the frame height would be -195
    // and is refused, so 9605 stays. The width of 1000 is usable and is taken. Width and height
    // are judged separately.
    QTest::newRow("1000 x 1000: the frame keeps its height")
        << QRect(0, 0, 1000, 1000) << 700 << true << -145 << QRect(0, 0, 1000, 9605)
        << QRect(50, 150, 900, 8485) << QRect(50, 8635, 900, 195) << QRect(50, 8830, 900, 700);
    // The frame height of 805 is accepted, but the text box would get 805 - 150 - 75 - 195 - 700 =
    // -315. It keeps 8485, and bar and note stay below it, outside the frame.
    QTest::newRow("page box would be negative")
        << QRect(0, 0, 19200, 2000) << 700 << true << 855 << QRect(0, 0, 19200, 805)
        << QRect(50, 150, 19100, 8485) << QRect(50, 8635, 19100, 195)
        << QRect(50, 8830, 19100, 700);
    // The boxes would be 60 - 100 = -40 wide and keep 19100, while the frame itself takes the 60.
    QTest::newRow("narrower than the margins")
        << QRect(0, 0, 60, 10800) << 700 << true << 9655 << QRect(0, 0, 60, 9605)
        << QRect(50, 150, 19100, 8485) << QRect(50, 8635, 19100, 195)
        << QRect(50, 8830, 19100, 700);
    // The refused -300 does not enter the sum either: the text box is worked out with the kept
    // 700, 1805 - 150 - 75 - 195 - 700 = 685.
    QTest::newRow("negative note height")
        << QRect(0, 0, 19200, 3000) << -300 << true << 1855 << QRect(0, 0, 19200, 1805)
        << QRect(50, 150, 19100, 685) << QRect(50, 835, 19100, 195) << QRect(50, 1030, 19100, 700);
    // Bar and note only get a new left edge; their old width of 19100 stays although the client is
    // narrower.
    QTest::newRow("1000 x 1000, note off")
        << QRect(0, 0, 1000, 1000) << 700 << false << -145 << QRect(0, 0, 1000, 9605)
        << QRect(50, 150, 900, 9380) << QRect(hidden, 8635, 19100, 195)
        << QRect(hidden, 8830, 19100, 700);
}

void tst_MainLayout::refusedSizesKeepTheirValues()
{
    QFETCH(QRect, client);
    QFETCH(int, noteHeight);
    QFETCH(bool, viewNote);
    QFETCH(int, bandTop);
    QFETCH(QRect, famPage);
    QFETCH(QRect, txtMain);
    QFETCH(QRect, cmdBar);
    QFETCH(QRect, txtNote);

    const MainLayout l = computeMainLayout(normalLayout(), {client, noteHeight, viewNote});

    QCOMPARE(l.famTextToLookFor.top(), bandTop);
    QCOMPARE(l.famGoTo.top(), bandTop);
    QCOMPARE(l.famPage, famPage);
    QCOMPARE(l.txtMain, txtMain);
    QCOMPARE(l.cmdBar, cmdBar);
    QCOMPARE(l.txtNote, txtNote);
}

void tst_MainLayout::turningThePaneBackOnRestoresTheNoteHeight()
{
    const QRect client(0, 0, 19200, 10800);
    const MainLayout on = computeMainLayout(initialMainLayout(), {client, 1500, true});
    const MainLayout off = computeMainLayout(on, {client, 1500, false});
    QCOMPARE(off.txtNote.left(), hidden);
    QCOMPARE(off.cmdBar.left(), hidden);

    // The comparison covers the whole MainLayout, so nothing may be lost on the way through the
    // hidden state.
    QCOMPARE(computeMainLayout(off, {client, 1500, true}), on);
}

void tst_MainLayout::noteHeightWhileDragging_data()
{
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("barTop");
    QTest::addColumn<int>("noteHeight");

    // Frame height less the text box top of 150 less the bar top: 9605 - 150 - 5000 = 4455. No
    // minimum applies during the drag, so the next row goes negative.
    QTest::newRow("inside the frame") << 9605 << 5000 << 4455;
    QTest::newRow("near the bottom") << 9605 << 9500 << -45;
    QTest::newRow("above the frame") << 9605 << -100 << 9555;
    // 40000 - 150 + 5000 = 44850 does not fit in 16 bits and stops at 32767; the row below stops
    // at the lower end in the same way.
    QTest::newRow("far above a very tall frame") << 40000 << -5000 << 32767;
    QTest::newRow("far below a very tall frame") << 40000 << 80000 << -32768;
}

void tst_MainLayout::noteHeightWhileDragging()
{
    QFETCH(int, pageHeight);
    QFETCH(int, barTop);
    QFETCH(int, noteHeight);

    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    QCOMPARE(::noteHeightWhileDragging(pageHeight, 150, barTop), noteHeight);
}

void tst_MainLayout::noteHeightOnRelease_data()
{
    QTest::addColumn<int>("noteHeight");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("released");

    QTest::newRow("within the limits") << 3000 << 9605 << 3000;
    QTest::newRow("below 500") << 120 << 9605 << 500;
    QTest::newRow("negative") << -45 << 9605 << 500;
    QTest::newRow("exactly 500") << 500 << 9605 << 500;
    QTest::newRow("exactly at the upper limit") << 9105 << 9605 << 9105;
    QTest::newRow("above the upper limit") << 9555 << 9605 << 9105;
    // The order of the two limits matters: first raise to 500, then lower to the frame height less
    // 500. For a frame of 900 that gives 400, below the minimum.
    QTest::newRow("low frame, upper limit wins") << 700 << 900 << 400;
    QTest::newRow("low frame, raised then lowered") << 300 << 900 << 400;
    // 300 is raised to 500 and then lowered to 300 - 500 = -200. computeMainLayout() refuses such
    // a negative height.
    QTest::newRow("frame lower than 500") << 300 << 300 << -200;
}

void tst_MainLayout::noteHeightOnRelease()
{
    QFETCH(int, noteHeight);
    QFETCH(int, pageHeight);
    QFETCH(int, released);

    QCOMPARE(::noteHeightOnRelease(noteHeight, pageHeight), released);
}

void tst_MainLayout::barSettlesAboveTheDropPoint_data()
{
    QTest::addColumn<int>("dropTop");
    QTest::addColumn<int>("barTop");

    // The bar ends 120 twips above the drop point: the drag subtracts the text box top of 150, the
    // layout subtracts bar and bottom margin, 195 + 75 = 270. So 9605 - 150 - 5000 = 4455, and
    // 9605 - 270 - 4455 = 4880.
    QTest::newRow("middle") << 5000 << 4880;
    QTest::newRow("high up") << 1000 << 880;
    // The drag gives -45, the release raises it to 500, and the bar lands at 9605 - 270 - 500 =
    // 8835, above the drop point by far more than 120.
    QTest::newRow("too low: the note keeps 500") << 9500 << 8835;
}

void tst_MainLayout::barSettlesAboveTheDropPoint()
{
    QFETCH(int, dropTop);
    QFETCH(int, barTop);

    const MainLayout before = normalLayout();
    const int dragged =
        ::noteHeightWhileDragging(before.famPage.height(), before.txtMain.top(), dropTop);
    const int released = ::noteHeightOnRelease(dragged, before.famPage.height());
    const MainLayout after = computeMainLayout(before, {QRect(0, 0, 19200, 10800), released, true});

    QCOMPARE(after.cmdBar.top(), barTop);
}

// No application object is created, which is enough because the layout code under test works on
// values, not widgets.
QTEST_APPLESS_MAIN(tst_MainLayout)

#include "tst_mainlayout.moc"
