// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's title, on its windows and on the message boxes that name one.
inline QString programTitle()
{
    return QStringLiteral("Orsavine");
}
