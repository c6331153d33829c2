#include "app/startsequence.h"

#include "app/appstate.h"
#include "app/fixedtables.h"
#include "app/settings.h"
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

    frmMain main(state, seams, systemCandidateRoots());
    if (!main.Load())
        return 1;
    splash.reset();

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &main, &QWidget::close);
    ExitHook lastNote([&main] {
        main.saveNotes();
    });

    main.show();
    main.openBook();
    return QApplication::exec();
}
