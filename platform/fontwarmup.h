// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own, while the application object
// connects to the display: the first text the program lays out finds it read. Join the thread
// before the first window is made.
std::jthread warmUpFonts();
