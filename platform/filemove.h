// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Gives the file `from` the name `to`, its bytes made durable first, unless something (even a
// dangling link) already bears that name: an existing file is never replaced. False when the
// file was not renamed, with the system's reason in `reason` when asked for.
bool renameWithoutReplacing(const QString &from, const QString &to, QString *reason = nullptr);

// True when something, even a dangling link, bears the name `path`.
bool isNameTaken(const QString &path);
