#include "tools/newfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Puts `from` at `to` unless something is there already. link() is atomic about that;
// file systems without hard links (FAT) get a rename that refuses to replace.
int linkWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) == 0)
        return 0;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    return ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
                   == 0
               ? 0
               : errno;
}

} // namespace

QString alreadyExists(const QString &path)
{
    return u"%1 already exists; it was left as it is."_s.arg(path);
}

bool createNewFile(const QString &path,
                   const std::function<bool(const QString &temporaryPath, QString *error)> &write,
                   QString *error)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        *error = alreadyExists(path);
        return false;
    }
    QTemporaryFile temporary(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
    if (!temporary.open()) {
        *error =
            u"Cannot create a file in %1: %2"_s.arg(target.absolutePath(), temporary.errorString());
        return false;
    }
    // A temporary file is private to its owner; the result is an ordinary file.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                             | QFile::ReadOther);
    temporary.close();

    if (!write(temporary.fileName(), error))
        return false;
    if (!syncPath(temporary.fileName(), O_RDONLY)) {
        *error = u"Cannot write %1: %2"_s.arg(path, systemError(errno));
        return false;
    }
    if (const int cause = linkWithoutReplacing(temporary.fileName(), path); cause != 0) {
        *error = cause == EEXIST ? alreadyExists(path)
                                 : u"Cannot put the file at %1: %2"_s.arg(path, systemError(cause));
        return false;
    }
    // The new name is on disk too.
    syncPath(target.absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}
