#pragma once

class Prompter;
class SettingsStore;

// Brings the program up (fixed tables, settings, splash, main window) and runs it until the
// main window closes. Gives the process's exit code.
int runProgram(Prompter &prompter, SettingsStore &settings);
