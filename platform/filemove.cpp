// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filemove.h"

#include <QFileInfo>

bool isNameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

#ifdef Q_OS_UNIX

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // Without this a power cut could leave the new name on a file whose bytes never arrived.
    if (const int fd = ::open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without the no-replace rename: a second link fails as well when the name
    // is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    if (::unlink(source.constData()) == 0)
        return true;
    ::unlink(target.constData());
    return false;
}

#else

#include <QFile>

// Elsewhere a rename onto an existing name fails by itself.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    return !QFile::exists(to) && QFile::rename(from, to);
}

#endif
