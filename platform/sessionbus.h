// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// Connects to the session bus on a thread of its own. The first window asks on it whether a
// screen reader listens, and where no bus runs yet one is started for the display, which takes
// a while: started before the application object, the connection is made while that is. Call
// it on the main thread; join the thread before the application object goes.
std::jthread connectSessionBus();
