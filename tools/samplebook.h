#pragma once

#include <QString>

// Writes a made-up book of 165 sections in the program's format at `path`, always the same
// one. Never replaces an existing file and never leaves a partial one; false with `error` on
// failure.
bool writeSampleBook(const QString &path, QString *error);
