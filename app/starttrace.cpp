// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/starttrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

bool startTraced()
{
    static const bool enabled = std::getenv("ORSAVINE_TRACE_START") != nullptr;
    return enabled;
}

void traceStart(const char *step)
{
    if (!startTraced())
        return;
    static const double first = nowMs();
    static double last = first;
    const double now = nowMs();
    // The monotonic clock too, so that a watcher beside the program can line its own times up.
    std::fprintf(stderr, "start %8.2f ms  +%6.2f ms  %s  (monotonic %.3f)\n", now - first,
                 now - last, step, now);
    last = now;
}
