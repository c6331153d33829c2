// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/lockedbook.h"

#include "data/booklock.h"
#include "data/notesbook.h"

#include <QLockFile>

using namespace Qt::StringLiterals;

LockedBook::LockedBook() = default;
LockedBook::~LockedBook() = default;

bool LockedBook::open(const QString &path, bool forWriting, QString *error)
{
    // The file first: a wrong name is told as such, not as a lock that cannot be made.
    if (!openNotesBook(m_connection, path, forWriting, error))
        return false;
    m_lock = std::make_unique<QLockFile>(bookLockPath(path));
    m_lock->setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            *error = path
                     + u": Orsavine has this book open (or another orsavine-book is at work on "
                       "it). Close Orsavine and try again."_s;
            return false;
        }
        if (forWriting) {
            *error = path + u": no lock can be made beside it ("_s + m_lock->fileName()
                     + u"), so it cannot be changed safely"_s;
            return false;
        }
    }
    return true;
}
