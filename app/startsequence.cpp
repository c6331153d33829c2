// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startsequence.h"

#include "app/appstate.h"
#include "app/fixedtables.h"
#include "app/programicon.h"
#include "app/settings.h"
#include "app/singlecopy.h"
#include "app/starttrace.h"
#include "data/booklocation.h"
#include "platform/exithook.h"
#include "platform/seams.h"
#include "platform/terminationsignals.h"
#include "ui/main/firstwindowfonts.h"
#include "ui/main/frmmain.h"
#include "ui/main/frmsplash.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

namespace {

// A step that fails ends without a message; the start goes on with the next one.
template <typename Step> void containStep(Step step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}

// Runs `then` once, right after the first paint of `window`.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

int runProgram(const Seams &seams)
{
    traceStart("seams");
    AppState state;
    containStep([&] {
        InitFixedTables(state);
    });
    traceStart("fixed tables");
    containStep([&] {
        LoadSettings(seams.settings, state);
    });
    traceStart("settings");

    // Before the first window, which waits for the session bus where that is still connecting.
    containStep([&] {
        loadFirstWindowFonts(state.displaySettings);
    });
    traceStart("fonts loaded");

    auto splash = std::make_unique<frmSplash>();
    if (startTraced())
        new AfterFirstPaint(splash.get(), [] {
            traceStart("splash painted");
        });
    containStep([&] {
        splash->show();
    });
    traceStart("splash shown");
    containStep([] {
        QCoreApplication::processEvents();
    });
    traceStart("events run");

    SingleCopy singleCopy;
    traceStart("single copy");
    frmMain main(state, seams, systemCandidateRoots());
    traceStart("main window made");
    // The first page needs no icon: the window system takes it once the page is on screen.
    new AfterFirstPaint(&main, [] {
        traceStart("main window painted");
        QApplication::setWindowIcon(programIcon());
        traceStart("icon");
    });
    main.setSingleCopy(&singleCopy);
    // A logout or a shutdown while the start waits (on a conversion) stops it; once the
    // window is up, it ends the program as File > Exit does.
    TerminationSignals termination;
    const QMetaObject::Connection whileLoading =
        QObject::connect(&termination, &TerminationSignals::received, &main, &frmMain::cancelLoad);
    if (!main.Load())
        return 1;
    traceStart("main window loaded");
    QObject::disconnect(whileLoading);
    splash.reset();
    traceStart("splash gone");
    QObject::connect(&termination, &TerminationSignals::received, &main, &QWidget::close);
    // A lost display ends the process through exit(): it writes what File > Exit writes.
    ExitHook lastWrite([&] {
        // No one is there to ask: what the book would not take goes to a text file beside it.
        if (!main.saveNotes())
            main.keepUnsavedNotes(nullptr);
        SaveSettings(seams.settings, state);
    });

    // Shown with its first page and title, never blank.
    main.openBook();
    traceStart("first page");
    main.show();
    traceStart("main window shown");
    return QApplication::exec();
}
