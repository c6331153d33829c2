#include "app/startsequence.h"

#include "app/appstate.h"
#include "app/fixedtables.h"
#include "app/settings.h"
#include "app/titles.h"
#include "data/booklocation.h"
#include "platform/exithook.h"
#include "platform/prompter.h"
#include "platform/seams.h"
#include "platform/terminationsignals.h"
#include "ui/main/frmmain.h"
#include "ui/main/frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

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

// Beside the settings file, so one lock covers the notes and the settings a copy writes.
QString instanceLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Vestorin/Vestorin.lock");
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

    // Made before the main window so that it is released only after the last note is written.
    QLockFile lock(instanceLockPath());
    lock.setStaleLockTime(0); // only a lock whose process is gone is stale
    frmMain main(state, seams, systemCandidateRoots());
    if (!main.Load())
        return 1;
    splash.reset();
    // A second copy would write its older view of the notes over the first one's. A folder
    // where no lock can be made guards nothing and keeps no one out.
    QDir().mkpath(QFileInfo(instanceLockPath()).path());
    if (!lock.tryLock() && lock.error() == QLockFile::LockFailedError) {
        seams.prompter.critical(
            QStringLiteral("Orsavine is already running. Use the window that is open, or close "
                           "it and start again: two copies would overwrite each other's notes "
                           "in %1.")
                .arg(QDir::toNativeSeparators(QFileInfo(main.bookPath()).absoluteFilePath())),
            QString::fromLatin1(kProgramTitle));
        return 1;
    }

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &main, &QWidget::close);
    // A lost display ends the process through exit(): it writes what File > Exit writes.
    ExitHook lastWrite([&] {
        main.saveNotes();
        SaveSettings(seams.settings, state);
    });

    // Shown with its first page and title, never blank.
    main.openBook();
    main.show();
    return QApplication::exec();
}
