// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exithook.h"

#include <cstdlib>

namespace {

// exit() runs plain functions only, so the work waits here.
std::function<void()> *s_work = nullptr;

void runWork()
{
    if (s_work)
        (*s_work)();
}

} // namespace

ExitHook::ExitHook(std::function<void()> work)
{
    static const bool registered = std::atexit(runWork) == 0;
    if (registered)
        s_work = new std::function<void()>(std::move(work));
}

ExitHook::~ExitHook()
{
    delete s_work;
    s_work = nullptr;
}
