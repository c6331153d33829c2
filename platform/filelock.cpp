// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_LINUX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far from the bytes SQLite locks in a database file (from 1 GiB on), so that a lock on the
// book itself never meets the database's own.
constexpr off_t kLockOffset = 0x7f000000;

struct flock lockRange(short type)
{
    struct flock range
    {
    };
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kLockOffset;
    range.l_len = 1;
    return range;
}

bool isRegular(int fd)
{
    struct stat info
    {
    };
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

struct FileLock::Handle
{
    int fd = -1;
    ~Handle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileLock::FileLock(const QString &path, Kind kind)
    : m_path(path)
    , m_kind(kind)
{}

FileLock::~FileLock()
{
    release();
}

bool FileLock::isLocked() const
{
    return m_handle != nullptr;
}

FileLock::Outcome FileLock::tryLock(const QByteArray &description)
{
    if (m_handle)
        return Outcome::Locked;
    const QByteArray name = QFile::encodeName(m_path);
    // Never through a link planted in the lock file's place, never waiting on a pipe.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (m_kind == Kind::LockFile) {
        QDir().mkpath(QFileInfo(m_path).path());
        flags |= O_CREAT | O_NOFOLLOW;
    }
    auto handle = std::make_unique<Handle>();
    bool writable = true;
    handle->fd = ::open(name.constData(), O_RDWR | flags, 0644);
    if (handle->fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        handle->fd = ::open(name.constData(), O_RDONLY | (flags & ~O_CREAT));
    }
    if (handle->fd < 0 || !isRegular(handle->fd))
        return Outcome::Unguarded;
    // A file this process may only read takes a shared lock: it keeps writers out, not readers.
    struct flock range = lockRange(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(handle->fd, F_OFD_SETLK, &range) != 0)
        return errno == EAGAIN || errno == EACCES ? Outcome::HeldElsewhere : Outcome::Unguarded;
    if (m_kind == Kind::LockFile && writable && ::ftruncate(handle->fd, 0) == 0
        && !description.isEmpty()) {
        // Only for a message: no sync, the kernel's lock is what counts.
        [[maybe_unused]] const ssize_t written =
            ::pwrite(handle->fd, description.constData(), description.size(), 0);
    }
    m_handle = std::move(handle);
    return Outcome::Locked;
}

void FileLock::release()
{
    if (!m_handle)
        return;
    if (m_kind == Kind::LockFile) {
        // Removed only while the name still leads to this lock's file: a lock file that a sync
        // tool has put in its place meanwhile is someone else's to remove.
        struct stat mine
        {
        };
        struct stat there
        {
        };
        const QByteArray name = QFile::encodeName(m_path);
        if (::fstat(m_handle->fd, &mine) == 0 && ::lstat(name.constData(), &there) == 0
            && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
            ::unlink(name.constData());
    }
    m_handle.reset();
}

QString FileLock::description(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(1024)).trimmed();
}

#else

#include <QLockFile>

struct FileLock::Handle
{
    explicit Handle(const QString &path)
        : file(path)
    {
        file.setStaleLockTime(0); // only a lock whose process is gone is stale
    }
    QLockFile file;
};

FileLock::FileLock(const QString &path, Kind kind)
    : m_path(path)
    , m_kind(kind)
{}

FileLock::~FileLock() = default;

bool FileLock::isLocked() const
{
    return m_handle != nullptr;
}

FileLock::Outcome FileLock::tryLock(const QByteArray &)
{
    // The lock file beside the book is the whole lock here.
    if (m_kind == Kind::ExistingFile)
        return Outcome::Unguarded;
    if (m_handle)
        return Outcome::Locked;
    QDir().mkpath(QFileInfo(m_path).path());
    auto handle = std::make_unique<Handle>(m_path);
    if (handle->file.tryLock(0)) {
        m_handle = std::move(handle);
        return Outcome::Locked;
    }
    return handle->file.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                              : Outcome::Unguarded;
}

void FileLock::release()
{
    m_handle.reset();
}

QString FileLock::description(const QString &path)
{
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!file.getLockInfo(&pid, &host, &application))
        return {};
    return application + QStringLiteral(", process ") + QString::number(pid)
           + QStringLiteral(" on ") + host;
}

#endif
