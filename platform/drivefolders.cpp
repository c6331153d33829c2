// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drivefolders.h"

#include <QCoreApplication>
#include <QDir>

#ifdef Q_OS_WIN

DriveFolders driveFolders()
{
    return {QStringLiteral("c:"), QStringLiteral("d:")};
}

#else

// Without drive letters, c:\ is the reader's home and d:\ the shared data folder of the
// installed program, found from where the program itself lies so that a moved or packaged
// install still finds a book an administrator placed there.
DriveFolders driveFolders()
{
    return {QDir::homePath(),
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                            + QStringLiteral(ORSAVINE_DATA_DIR_FROM_BIN))};
}

#endif
