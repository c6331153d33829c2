#pragma once

#include <QString>

#include <functional>

// Writes a file that must not exist yet: `write` fills a hidden temporary file beside `path`,
// which is synced and then linked into place, so that `path` appears whole or not at all and
// an existing file (or link) there is never replaced. The temporary file goes on every way
// out. False with `error`, worded for the reader, on failure.
bool createNewFile(const QString &path,
                   const std::function<bool(const QString &temporaryPath, QString *error)> &write,
                   QString *error);

// The reason given when `path` is already there.
QString alreadyExists(const QString &path);
