// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs `work` when the process is ended by exit() while this object lives, as Qt ends it when
// the connection to the display breaks. Only one lives at a time.
class ExitHook
{
public:
    explicit ExitHook(std::function<void()> work);
    ~ExitHook();
    ExitHook(const ExitHook &) = delete;
    ExitHook &operator=(const ExitHook &) = delete;
};
