// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// With ORSAVINE_TRACE_START set, each step of the start is written to stderr with its time
// since the first step and since the one before; otherwise nothing is done but one look at
// the environment.
void traceStart(const char *step);
bool startTraced();
