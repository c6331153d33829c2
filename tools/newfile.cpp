// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/newfile.h"

#include "platform/foldersync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#if defined(Q_OS_LINUX) && !defined(ORSAVINE_PLAIN_PLATFORM)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int kTemporaryNameTries = 100;

QString cannotPutInPlace(const QString &path, const QString &reason)
{
    return u"Cannot put the file at %1: %2"_s.arg(path, reason);
}

// Something is at `path`, be it only a link to nothing.
bool isTaken(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

#if defined(Q_OS_LINUX) && !defined(ORSAVINE_PLAIN_PLATFORM)

QString systemError(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

bool syncFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int cause = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        *error = systemError(cause);
    return synced;
}

// Puts `from` at `to` unless something is there already. link() is atomic about that;
// file systems without hard links (FAT) get a rename that refuses to replace.
bool putInPlace(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int cause = ::link(source.constData(), target.constData()) == 0 ? 0 : errno;
    if (cause == EPERM || cause == EOPNOTSUPP)
        cause = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                            RENAME_NOREPLACE)
                        == 0
                    ? 0
                    : errno;
    if (cause != 0)
        *error = cause == EEXIST ? alreadyExists(to) : cannotPutInPlace(to, systemError(cause));
    return cause == 0;
}

#else

// Qt cannot ask for a file's data on disk; the writer has flushed and closed it.
bool syncFile(const QString &, QString *)
{
    return true;
}

// QFile::rename refuses a name a file holds, but not one a dangling link holds: where its own
// rename fails it copies, through the link. So nothing may be at `to` when it is called, and a
// refusal reads as taken when something is there after all.
bool putInPlace(const QString &from, const QString &to, QString *error)
{
    QFile file(from);
    if (!isTaken(to) && file.rename(to))
        return true;
    *error = isTaken(to) ? alreadyExists(to) : cannotPutInPlace(to, file.errorString());
    return false;
}

#endif

// `folder` and those above it that are missing, made on request and removed again (while
// still empty) unless kept.
class NewFolders
{
public:
    explicit NewFolders(const QString &folder)
    {
        for (QFileInfo info(folder); !info.exists() && !info.isSymLink() && !info.isRoot();
             info = QFileInfo(info.absolutePath()))
            m_missing.prepend(info.absoluteFilePath());
    }
    ~NewFolders()
    {
        if (m_keep)
            return;
        for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
            QDir().rmdir(*made);
    }
    NewFolders(const NewFolders &) = delete;
    NewFolders &operator=(const NewFolders &) = delete;

    bool make(QString *error)
    {
        for (const QString &folder : std::as_const(m_missing)) {
            if (!QDir().mkdir(folder)) {
                *error = u"Cannot make the folder %1"_s.arg(folder);
                return false;
            }
            m_made.append(folder);
        }
        return true;
    }
    void keep() { m_keep = true; }

private:
    QStringList m_missing;
    QStringList m_made;
    bool m_keep = false;
};

// A hidden file beside the target, new for this write, removed again unless put in place.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        if (!m_name.isEmpty())
            QFile::remove(m_name);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Made as the umask says, as any new file.
    bool create(const QFileInfo &target, QString *error)
    {
        const QString stem = target.absolutePath() + u"/."_s + target.fileName() + u'.';
        for (int i = 0; i < kTemporaryNameTries; ++i) {
            QFile file(stem + QString::number(QRandomGenerator::global()->generate(), 36));
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_name = file.fileName();
                return true;
            }
            if (!file.exists()) {
                *error = u"Cannot create a file in %1: %2"_s.arg(target.absolutePath(),
                                                                 file.errorString());
                return false;
            }
        }
        *error =
            u"Cannot create a file in %1: every name tried is taken"_s.arg(target.absolutePath());
        return false;
    }
    const QString &name() const { return m_name; }
    // After a rename the name is free, and may be someone else's.
    void forget() { m_name.clear(); }

private:
    QString m_name;
};

} // namespace

QString alreadyExists(const QString &path)
{
    return u"%1 already exists; it was left as it is."_s.arg(path);
}

QFileDevice::Permissions permissionsFrom(const QString &original)
{
    const QFileDevice::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner
                                               | QFile::ReadGroup | QFile::WriteGroup
                                               | QFile::ReadOther | QFile::WriteOther;
    return (QFile::permissions(original) & readWrite) | QFile::ReadOwner | QFile::WriteOwner;
}

bool createNewFile(const QString &path,
                   const std::function<bool(const QString &temporaryPath, QString *error)> &write,
                   QString *error, std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(path);
    if (isTaken(path)) {
        *error = alreadyExists(path);
        return false;
    }
    NewFolders folders(target.absolutePath());
    TemporaryFile temporary;
    if (!folders.make(error) || !temporary.create(target, error))
        return false;
    if (permissions && !QFile::setPermissions(temporary.name(), *permissions)) {
        *error = u"Cannot set the permissions of a file in %1"_s.arg(target.absolutePath());
        return false;
    }
    if (!write(temporary.name(), error))
        return false;
    if (QString reason; !syncFile(temporary.name(), &reason)) {
        *error = u"Cannot write %1: %2"_s.arg(path, reason);
        return false;
    }
    if (!putInPlace(temporary.name(), path, error))
        return false;
    if (!QFileInfo::exists(temporary.name()))
        temporary.forget();
    folders.keep();
    // The new name is on disk too.
    syncFolder(target.absolutePath());
    return true;
}
