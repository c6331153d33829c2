// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Clock;
class PagePrinter;
class Prompter;
class SettingsStore;
class SystemDialogs;

// The outside world as the program sees it; tests hand in recording doubles.
struct Seams
{
    Prompter &prompter;
    SettingsStore &settings;
    SystemDialogs &dialogs;
    PagePrinter &printer;
    Clock &clock;
};
