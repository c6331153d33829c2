// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileidentity.h"

#if defined(Q_OS_UNIX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QFile>

#include <sys/stat.h>

FileIdentity fileIdentity(const QString &path)
{
    struct stat info
    {
    };
    // A pipe or a device in the book's place is no book: reading it could wait for ever.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0
        || !S_ISREG(info.st_mode))
        return {};
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino), true};
}

#else

#include <QDateTime>
#include <QFileInfo>

// Without an inode, the birth time tells a file written anew from the one it replaced; where
// the file system keeps none, every file there counts as the same.
FileIdentity fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QDateTime born = info.birthTime();
    return {0, born.isValid() ? static_cast<quint64>(born.toMSecsSinceEpoch()) : 0, true};
}

#endif
