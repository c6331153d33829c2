#pragma once

struct Seams;

// Brings the program up (fixed tables, settings, splash, main window) and runs it until the
// main window closes. Gives the process's exit code.
int runProgram(const Seams &seams);
