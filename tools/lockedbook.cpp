// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/lockedbook.h"

#include "data/notesbook.h"

using namespace Qt::StringLiterals;

LockedBook::LockedBook() = default;
LockedBook::~LockedBook() = default;

// After a failure the connection, and the lock object if made, stay until this object is
// destroyed, so a caller drops it instead of going on.
bool LockedBook::open(const QString &path, bool forWriting, QString *error)
{
    // The file first: a wrong name is told as such, not as a lock that cannot be made.
    if (!openNotesBook(m_connection, path, forWriting, error))
        return false;
    m_lock = std::make_unique<BookLock>(path, BookLock::Holder::BookTool);
    if (!m_lock->tryLock()) {
        const QString holder = m_lock->holder();
        *error = path
                 + u": Orsavine has this book open (or another orsavine-book is at work on "
                   "it). Close Orsavine and try again."_s
                 + (holder.isEmpty() ? QString() : u" The book is held by "_s + holder + u'.');
        return false;
    }
    // tryLock() can succeed without a guarding lock. A reader goes on in that case; a writer must
    // not, since nothing would keep another program out while it changes the book.
    if (forWriting && !m_lock->isGuarding()) {
        *error = path + u": no lock can be made beside it ("_s + bookLockPath(path)
                 + u"), so it cannot be changed safely"_s;
        return false;
    }
    return true;
}
