// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

// The lock file held by whatever may write the book file (the program while it has the book
// open, the book tool while it changes notes). It lies beside the file, so it keeps out every
// other copy, whatever its user or settings folder.
QString bookLockPath(const QString &bookPath);

// A lock file held from a successful tryLock() until this object goes; only a lock whose
// process is gone counts as stale.
class WriterLock
{
public:
    explicit WriterLock(const QString &lockPath);
    // False when another process holds the lock. Where no lock can be made (a read-only
    // folder) it guards nothing and keeps no one out: true.
    bool tryLock();

private:
    QLockFile m_file;
};
