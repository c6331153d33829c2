// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// True when a face is installed under the name `family` itself, not as a stand-in for it.
// Asks the font configuration alone, which warmUpFonts() has read already, and not Qt's font
// database, which would list every family for the answer.
bool fontFamilyInstalled(const QString &family);
