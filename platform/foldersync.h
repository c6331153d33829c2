// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Makes the entries of a folder (a rename, a new file) durable on disk, where the system
// lets a program ask for that; failures are ignored.
void syncFolder(const QString &folder);
