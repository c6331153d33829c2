// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A lock on a file that keeps every other process from taking the same lock while this
// object lives. Where the system offers it, the kernel holds the lock (an open-file-description
// lock): it ends with the process however that ends, and a copy of the file carries none. The
// plain platform keeps a QLockFile, which counts as stale once its process is gone.
class FileLock
{
public:
    enum class Kind {
        LockFile,     // a file of its own, made when missing, holding what the holder says
        ExistingFile, // a file that is locked as it is and never made or written (the book)
    };
    enum class Outcome {
        Locked,
        HeldElsewhere, // another process holds the lock
        Unguarded,     // no lock can be had here (a read-only folder): nothing is kept out
    };

    FileLock(const QString &path, Kind kind);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // A lock file takes `description` as its text while it is held.
    Outcome tryLock(const QByteArray &description = {});
    bool isLocked() const;
    // Lets go; a lock file that is still this lock's is removed.
    void release();

    // What the holder of the lock file at `path` wrote into it, for a message; empty when it
    // says nothing.
    static QString description(const QString &path);

private:
    struct Handle;
    QString m_path;
    Kind m_kind;
    std::unique_ptr<Handle> m_handle;
};
