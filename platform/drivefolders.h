// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folders that the book's c:\ and d:\ places stand for on this system, without a
// trailing separator. Needs the application object.
struct DriveFolders
{
    QString c;
    QString d;
};

DriveFolders driveFolders();
