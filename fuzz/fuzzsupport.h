// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Ends the run with a crash libFuzzer keeps as a failing input.
[[noreturn]] void fuzzFailure(const char *what, const QString &detail = QString());

// A folder of its own for this fuzzing process, kept for the whole run.
QString fuzzScratchFolder();

// Splits the input into texts at each 0 byte; each piece is read as UTF-8.
QStringList fuzzTexts(const uint8_t *data, size_t size);
