// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startsequence.h"

#include "app/appstate.h"
#include "app/fixedtables.h"
#include "app/settings.h"
#include "app/singlecopy.h"
#include "data/booklocation.h"
#include "platform/exithook.h"
#include "platform/seams.h"
#include "platform/terminationsignals.h"
#include "ui/main/frmmain.h"
#include "ui/main/frmsplash.h"

#include <QApplication>

#include <exception>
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

} // namespace

int runProgram(const Seams &seams)
{
    AppState state;
    containStep([&] {
        InitFixedTables(state);
    });
    containStep([&] {
        LoadSettings(seams.settings, state);
    });

    auto splash = std::make_unique<frmSplash>();
    containStep([&] {
        splash->show();
    });
    containStep([] {
        QCoreApplication::processEvents();
    });

    SingleCopy singleCopy;
    frmMain main(state, seams, systemCandidateRoots());
    main.setSingleCopy(&singleCopy);
    // A logout or a shutdown while the start waits (on a conversion) stops it; once the
    // window is up, it ends the program as File > Exit does.
    TerminationSignals termination;
    const QMetaObject::Connection whileLoading =
        QObject::connect(&termination, &TerminationSignals::received, &main, &frmMain::cancelLoad);
    if (!main.Load())
        return 1;
    QObject::disconnect(whileLoading);
    splash.reset();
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
    main.show();
    return QApplication::exec();
}
