// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/accessbook.h"

#include <QSignalSpy>

// Runs a conversion to its end, as the program does while its event loop runs.
inline AccessConversion convertAccessBook(const QString &path, const QString &tool)
{
    AccessConverter converter(path, tool);
    QSignalSpy finished(&converter, &AccessConverter::finished);
    converter.start();
    if (!converter.isFinished() && !finished.wait(300000))
        qWarning("the conversion never finished");
    return converter.result();
}
