// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/busycursor.h"
#include "platform/qtprompter.h"
#include "platform/twips.h"
#include "ui/main/centerform.h"
#include "ui/main/contrast.h"
#include "ui/main/frmabout.h"
#include "ui/main/frmsplash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// True when the window's frame sits in the middle of the screen, give or take the rounding of
// an odd difference to whole pixels.
bool isCentred(const QWidget &window)
{
    // Both sides are doubled so that no half pixels arise: a frame 301 wide on a screen 1920 wide
    // may start at 809 or 810, which gives -1 or 1, and both pass. Only the screen's size enters
    // the sum, so it holds for a primary screen whose corner is at 0,0.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window.frameGeometry();
    return qAbs(2 * frame.left() + frame.width() - screen.width()) <= 1
           && qAbs(2 * frame.top() + frame.height() - screen.height()) <= 1;
}

// Reads the label's own palette, in the role QLabel draws plain text with. The callers check the
// label for null first.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// A name other than frmSplash gives the about window, so a misspelt row shows up only where the
// object name is compared. The pointer owns the window even when it has a parent, so it must go
// before that parent does. An about window held here must not be closed, as it deletes itself on
// close.
std::unique_ptr<QWidget> makeWindow(const QString &which, QWidget *parent = nullptr)
{
    if (which == QLatin1String("frmSplash"))
        return std::make_unique<frmSplash>(parent);
    return std::make_unique<frmAbout>(parent);
}

// Runs `act` on the first message box that opens while this object lives; the box is modal,
// so this is the only way in while the prompter waits for it.
class WhenBoxOpens : public QObject
{
public:
    explicit WhenBoxOpens(std::function<void(QMessageBox &)> act)
        : m_act(std::move(act))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            // With no modal window, or one of another kind, the cast gives null and the next tick
            // looks again.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Stopped before the call, since the action may close the box and run events; a
                // later tick could otherwise act on a second box.
                m_poll.stop();
                m_act(*box);
            }
        });
        // The ticks arrive inside the box's own event loop, so the object has to be built before
        // the call that opens the box.
        m_poll.start(10);
    }

private:
    std::function<void(QMessageBox &)> m_act;
    // Ends with the object, so if no box opens, no tick is left to call an action whose captured
    // locals are gone.
    QTimer m_poll;
};

} // namespace

class TestSmallWindows : public QObject
{
    Q_OBJECT

private slots:
    void controlGeometry_data();
    void controlGeometry();
    void windowsAreCentred_data();
    void windowsAreCentred();
    void centerFormCentresAnyWindow_data();
    void centerFormCentresAnyWindow();
    void splashLooks();
    void aboutLooks();
    void aboutCloses_data();
    void aboutCloses();
    void boxShowsTheNormalPointer_data();
    void boxShowsTheNormalPointer();
    void keysGoBackAfterABox_data();
    void keysGoBackAfterABox();
};

// All values are multiples of 15, the twips in a pixel at 96 dots per inch, where 4635 by 1815
// makes 309 by 121 pixels. A control's position counts from its parent, so the splash title's
// 105,525 is measured inside the picture.
void TestSmallWindows::controlGeometry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twipsRect");

    QTest::newRow("splash") << "frmSplash" << QString() << QRect(0, 0, 4635, 1815);
    QTest::newRow("splash picture") << "frmSplash"
                                    << "picSplash" << QRect(105, 105, 4425, 1590);
    QTest::newRow("splash title") << "frmSplash"
                                  << "lblTitle" << QRect(105, 525, 4215, 960);
    QTest::newRow("about") << "frmAbout" << QString() << QRect(0, 0, 4830, 3855);
    QTest::newRow("about title") << "frmAbout"
                                 << "lblTitle" << QRect(420, 0, 4080, 840);
    QTest::newRow("about close") << "frmAbout"
                                 << "cmdClose" << QRect(3675, 3360, 1095, 375);
}

void TestSmallWindows::controlGeometry()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, twipsRect);

    const auto form = makeWindow(window);
    // Catches a row whose name makeWindow() does not know and answered with the about window.
    QCOMPARE(form->objectName(), window);
    if (control.isEmpty()) {
        // An empty control name means the window itself. Only its size is compared, because its
        // position depends on the screen.
        QCOMPARE(twips::fromPixels(form->rect()).size(), twipsRect.size());
        // Equal limits mean that the reader cannot resize the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        return;
    }
    const QWidget *child = form->findChild<QWidget *>(control);
    QVERIFY(child);
    QCOMPARE(twips::fromPixels(child->geometry()), twipsRect);
}

void TestSmallWindows::windowsAreCentred_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("splash") << "frmSplash";
    QTest::newRow("about") << "frmAbout";
}

void TestSmallWindows::windowsAreCentred()
{
    QFETCH(QString, window);

    // An owner window away from the middle, where a dialog would otherwise be placed over it.
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // Only the about window gets the owner. The form is declared after the owner and so is
    // destroyed first, which keeps the owner from deleting it a second time.
    const auto form = makeWindow(window, window == QLatin1String("frmAbout") ? &owner : nullptr);
    // Checked before show(): the constructor alone has to centre the window.
    QVERIFY(isCentred(*form));
    const QPoint centred = form->pos();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A dialog that Qt considers unplaced is moved over its parent when shown, so the position is
    // compared again afterwards.
    QCOMPARE(form->pos(), centred);
}

void TestSmallWindows::centerFormCentresAnyWindow_data()
{
    QTest::addColumn<QSize>("size");
    // Taken from the real screen, so the last two rows fit any display. On 1920 by 1080 the
    // largest window is 2120 by 1180 and belongs at -100,-50: a negative corner is right and must
    // not be cut to zero.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("even") << QSize(400, 300);
    QTest::newRow("odd") << QSize(301, 201);
    QTest::newRow("as large as the screen") << screen;
    QTest::newRow("larger than the screen") << screen + QSize(200, 100);
}

void TestSmallWindows::centerFormCentresAnyWindow()
{
    QFETCH(QSize, size);

    QWidget window;
    // Starts off the middle, so a CenterForm() that did nothing would fail even for the window as
    // large as the screen.
    window.move(3, 5);
    window.resize(size);
    CenterForm(&window);
    QVERIFY(isCentred(window));
}

void TestSmallWindows::splashLooks()
{
    frmSplash splash;
    const auto *title = splash.findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->parentWidget()->objectName(), QStringLiteral("picSplash"));
    QCOMPARE(title->text(), QStringLiteral("Orsavine"));
    // The title's rose, deep enough to read on the white.
    QCOMPARE(textColour(title).hsvHue(), 0);
    // Hue says nothing of depth, as a pale pink has hue 0 too; the contrast ratio is what rules
    // that out.
    QVERIFY(contrastRatio(textColour(title), Qt::white) >= kReadableContrast);
    QCOMPARE(title->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(title->font().pointSize(), 18);
    QCOMPARE(title->alignment(), Qt::AlignCenter);
    // The label paints no ground of its own, so the picture it lies in shows through behind the
    // letters.
    QVERIFY(!title->autoFillBackground());

    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestSmallWindows::aboutLooks()
{
    QWidget main;
    frmAbout about(&main);
    QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
    QCOMPARE(about.windowType(), Qt::Dialog);
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!about.isModal());
    // The window deletes itself on close, so the one on the stack here must never be closed;
    // aboutCloses() makes its own with new.
    QVERIFY(about.testAttribute(Qt::WA_DeleteOnClose));

    const auto *title = about.findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Orsavine: Study Tool"));
    QCOMPARE(textColour(title), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(title->font().family(), QStringLiteral("Times New Roman"));
    // Read as a fraction, since pointSize() gives whole points only. At 96 dots per inch 15.75
    // points are 21 pixels.
    QCOMPARE(title->font().pointSizeF(), 15.75);
    QCOMPARE(title->alignment(), Qt::AlignCenter);

    const auto *close = about.findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("&Close"));

    // Under the title and the description: the version and the licence, whole above Close.
    const auto *version = about.findChild<QLabel *>(QStringLiteral("lblVersion"));
    QVERIFY(version);
    const QStringList lines = version->text().split(QLatin1Char('\n'));
    // Has to hold before lines[0] and lines[1] are read.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Version ") + QStringLiteral(ORSAVINE_VERSION));
    QVERIFY(lines[1].contains(QStringLiteral("GNU General Public License, version 3 or later")));
    QVERIFY(lines[1].contains(QStringLiteral("NO WARRANTY")));
    const auto *description = about.findChild<QLabel *>(QStringLiteral("lblDescription"));
    // bottom() is the last row inside the label: one at y 100 and 20 high ends at 119, so a
    // version label starting at 120 passes.
    QVERIFY(description->geometry().bottom() < version->y());
    // Uses the height the wrapped text needs at this width, not the height the label has, so a
    // licence line that would be cut off fails.
    QVERIFY(version->y() + version->heightForWidth(version->width()) <= close->y());
}

void TestSmallWindows::aboutCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "click";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("main window activated") << "activate";
}

void TestSmallWindows::aboutCloses()
{
    QFETCH(QString, how);

    QWidget main;
    main.resize(600, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // Made with new because closing deletes it; the QPointer turns null at that moment. Should the
    // test stop early, the parent deletes it.
    QPointer<frmAbout> about = new frmAbout(&main);
    about->show();
    // The dialog must be active first, or activating the main window in the last row would change
    // nothing.
    QTRY_COMPARE(QApplication::activeWindow(), about.data());

    if (how == QLatin1String("click"))
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(about.data(), Qt::Key_Escape);
    else
        main.activateWindow();

    // The deletion waits for the event loop, so this polls instead of looking once.
    QTRY_VERIFY(about.isNull());
    QVERIFY(main.isVisible());
}

void TestSmallWindows::boxShowsTheNormalPointer_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("during a busy stretch") << true;
    QTest::newRow("at rest") << false;
}

// The hourglass makes way for the normal pointer over a message box and comes back after it.
void TestSmallWindows::boxShowsTheNormalPointer()
{
    QFETCH(bool, busy);
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Lives to the end of the test, so the hourglass is still due when the cursor is read after
    // the box.
    std::optional<BusyCursor> hourglass;
    if (busy)
        hourglass.emplace();
    // Stays empty if no box opens, and the comparison then fails instead of passing on a default
    // shape.
    std::optional<Qt::CursorShape> overBox;
    WhenBoxOpens closer([&overBox](QMessageBox &box) {
        const QCursor *cursor = QApplication::overrideCursor();
        // No override cursor means the normal pointer, which is how the row at rest gets its
        // arrow.
        overBox = cursor ? cursor->shape() : Qt::ArrowCursor;
        box.button(QMessageBox::Ok)->click();
    });
    QtPrompter prompter;
    prompter.information(QStringLiteral("A notice"));
    QCOMPARE(overBox, std::optional(Qt::ArrowCursor));
    const QCursor *after = QApplication::overrideCursor();
    if (busy) {
        QVERIFY(after);
        QCOMPARE(after->shape(), Qt::WaitCursor);
    } else {
        QVERIFY(!after);
    }
}

void TestSmallWindows::keysGoBackAfterABox_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("notice") << false;
    QTest::newRow("question") << true;
}

// A dialog over the main window shows a box: when the box closes, the dialog has the keys again.
void TestSmallWindows::keysGoBackAfterABox()
{
    QFETCH(bool, question);
    QWidget main;
    main.resize(600, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QWidget dialog(&main, Qt::Dialog);
    dialog.resize(200, 100);
    dialog.show();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);

    bool boxShown = false;
    WhenBoxOpens closer([&boxShown](QMessageBox &box) {
        // Noted while the box is open, because after the click it is no longer the active window.
        boxShown = QApplication::activeWindow() == &box;
        // A notice has no No button, so button() gives null and Ok is clicked; a question is
        // answered No, which askYesNo() returns as false.
        QAbstractButton *no = box.button(QMessageBox::No);
        (no ? no : box.button(QMessageBox::Ok))->click();
    });
    QtPrompter prompter;
    if (question)
        QVERIFY(!prompter.askYesNo(QStringLiteral("A question?")));
    else
        prompter.information(QStringLiteral("A notice"));
    // False both when no box opened and when one opened without getting the keys.
    QVERIFY(boxShown);
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
}

QTEST_MAIN(TestSmallWindows)

#include "tst_smallwindows.moc"
