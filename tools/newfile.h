// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// Writes a file that must not exist yet: `write` fills a hidden temporary file beside `path`,
// which is synced and then put into place without replacing anything, so that `path` appears
// whole or not at all and an existing file (or link) there is never replaced. Missing folders
// of `path` are made, and go again when the file cannot be written. The file gets
// `permissions`, or without them those the umask gives a new file. The temporary file goes on
// every way out. False with `error`, worded for the reader, on failure.
bool createNewFile(const QString &path,
                   const std::function<bool(const QString &temporaryPath, QString *error)> &write,
                   QString *error,
                   std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The reason given when `path` is already there.
QString alreadyExists(const QString &path);
