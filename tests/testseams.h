// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixedclock.h"
#include "memorysettingsstore.h"
#include "platform/seams.h"
#include "recordingdialogs.h"
#include "recordingprinter.h"
#include "recordingprompter.h"

// Every seam of the program as a recording double.
struct TestSeams
{
    RecordingPrompter prompter;
    MemorySettingsStore store;
    RecordingDialogs dialogs;
    RecordingPrinter printer;
    FixedClock clock;

    Seams seams() { return {prompter, store, dialogs, printer, clock}; }
};
