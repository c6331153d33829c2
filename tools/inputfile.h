// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The most the book tool reads of a file it takes whole: far more than a book, which is a few
// hundred megabytes at most, and little enough to hold in memory.
inline constexpr qint64 kMaxInputBytes = qint64(512) << 20;

// True when `path` is a regular file, or a link to one, that can be opened for reading. A
// folder, a device or a pipe is refused without being opened: opening a pipe waits for a
// writer, and a device such as /dev/zero never ends. With `bounded`, a file larger than
// kMaxInputBytes is refused too. False with `error`, worded for the reader.
bool checkInputFile(const QString &path, bool bounded, QString *error);

// The whole of the regular file `path`, refused as above when it is larger than
// kMaxInputBytes.
bool readInputFile(const QString &path, QByteArray &contents, QString *error);
