// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programicon.h"

// Builds one icon from three PNG resources, 16, 32 and 48 pixels square.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/orsavine-%1.png").arg(size), QSize(size, size));
    return icon;
}
