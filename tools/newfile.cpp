// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/newfile.h"

#include "data/bookcopy.h"
#include "platform/filemove.h"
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

#if defined(Q_OS_LINUX) && !defined(ORSAVINE_PLAIN_PLATFORM)

QString systemError(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

// fsync works on the file, not on what one descriptor wrote, so a read-only descriptor opened
// after the writer has finished is enough.
bool syncFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Taken before close(), which may set errno itself.
    const int cause = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        *error = systemError(cause);
    return synced;
}

#else

// Qt cannot ask for a file's data on disk; the writer has flushed and closed it.
bool syncFile(const QString &, QString *)
{
    return true;
}

#endif

// `folder` and those above it that are missing, made on request and removed again (while
// still empty) unless kept.
class NewFolders
{
public:
    // Walks upwards from `folder` and prepends, so parents come first: with only /a there, /a/b/c
    // gives /a/b, then /a/b/c. A dangling link ends the walk too, as its name is taken.
    explicit NewFolders(const QString &folder)
    {
        for (QFileInfo info(folder); !info.exists() && !info.isSymLink() && !info.isRoot();
             info = QFileInfo(info.absolutePath()))
            m_missing.prepend(info.absoluteFilePath());
    }
    // Goes from the innermost folder outwards, since a parent can be removed only when empty.
    // rmdir leaves a folder alone that has gained other content.
    ~NewFolders()
    {
        if (m_keep)
            return;
        for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
            QDir().rmdir(*made);
    }
    NewFolders(const NewFolders &) = delete;
    NewFolders &operator=(const NewFolders &) = delete;

    // Only folders made by this call enter m_made, so the destructor never removes one that
    // somebody else made. After a failure those already made are removed by it.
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
        // For notes.txt the name is ".notes.txt." and a random number in base 36. It lies in the
        // target's own folder, so that the later rename stays within one folder.
        const QString stem = target.absolutePath() + u"/."_s + target.fileName() + u'.';
        for (int i = 0; i < kTemporaryNameTries; ++i) {
            QFile file(stem + QString::number(QRandomGenerator::global()->generate(), 36));
            // NewOnly fails when the name exists, so a file opened here is new. m_name is set only
            // then, which keeps the destructor from removing a file that is not ours.
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_name = file.fileName();
                return true;
            }
            // The name is free, yet the file could not be made: the trouble lies with the folder
            // or the disk, and another name would not help.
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

bool createNewFile(const QString &path,
                   const std::function<bool(const QString &temporaryPath, QString *error)> &write,
                   QString *error, std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(path);
    // An early answer that spares the work. The rename below decides in the end, as the name can
    // be taken while `write` runs.
    if (isNameTaken(path)) {
        *error = alreadyExists(path);
        return false;
    }
    // Declared before the temporary file and so destroyed after it: the folders must be empty
    // again before they can be removed.
    NewFolders folders(target.absolutePath());
    TemporaryFile temporary;
    if (!folders.make(error) || !temporary.create(target, error))
        return false;
    // Set while the file is still empty, so the contents are never there under other permissions.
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
    // Asked again, so that a name taken in the meantime is told as such and not as a failed
    // rename.
    if (QString reason; !renameWithoutReplacing(temporary.name(), path, &reason)) {
        *error = isNameTaken(path) ? alreadyExists(path) : cannotPutInPlace(path, reason);
        return false;
    }
    // If the temporary name is still there after the file was put in place, it is not forgotten
    // and the destructor removes it.
    if (!QFileInfo::exists(temporary.name()))
        temporary.forget();
    folders.keep();
    // The new name is on disk too.
    syncFolder(target.absolutePath());
    return true;
}
