// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filepresence.h"

#if defined(Q_OS_UNIX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isPresentFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM)
            return false;
        // Denied: it is there unless what is there is a folder.
        struct stat info
        {
        };
        return ::stat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
    }
    struct stat info
    {
    };
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

#else

#include <QFileInfo>

// Elsewhere the file system's own answer serves: a file held locked by another program is
// still there.
bool isPresentFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

#endif
