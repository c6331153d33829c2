// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Seams;

// Brings the program up (fixed tables, settings, splash, main window) and runs it until the
// main window closes. Gives the process's exit code.
int runProgram(const Seams &seams);
