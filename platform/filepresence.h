// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// True when a file, not a folder, is at the path: it opens for reading, or it is there but
// access to it is denied. The path holds no NUL.
bool isPresentFile(const QString &path);
