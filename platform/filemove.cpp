// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filemove.h"

#include <QFileInfo>

bool isNameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

#if defined(Q_OS_LINUX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool failWith(QString *reason)
{
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

bool renameWithoutReplacing(const QString &from, const QString &to, QString *reason)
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
        return failWith(reason);
    // A file system without the no-replace rename: a second link fails as well when the name
    // is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return failWith(reason);
    if (::unlink(source.constData()) == 0)
        return true;
    const bool failed = failWith(reason);
    ::unlink(target.constData());
    return failed;
}

#else

#include <QFile>

// QFile::rename refuses a name a file holds, but not one a dangling link holds: where its own
// rename fails it copies, through the link. So nothing may be at `to` when it is called.
bool renameWithoutReplacing(const QString &from, const QString &to, QString *reason)
{
    QFile file(from);
    if (!isNameTaken(to) && file.rename(to))
        return true;
    if (reason)
        *reason = isNameTaken(to) ? QStringLiteral("the name is taken") : file.errorString();
    return false;
}

#endif
