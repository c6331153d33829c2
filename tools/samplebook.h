// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes a made-up book of 165 sections in the program's format at `path`, always the same
// one; with `scale` above 1 every body is that many copies of itself, one paragraph each.
// Never replaces an existing file and never leaves a partial one; false with `error` on
// failure.
bool writeSampleBook(const QString &path, int scale, QString *error);
