// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foldersync.h"

#if defined(Q_OS_UNIX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#else

// Elsewhere a folder cannot be opened to be synced; the file system keeps its own entries.
void syncFolder(const QString &) {}

#endif
