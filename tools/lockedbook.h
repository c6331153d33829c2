// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/booklock.h"
#include "data/sqlite.h"

#include <QString>

#include <memory>

// A book file opened by the book tool while it holds the book's lock (data/booklock.h), so that
// the program cannot open the book meanwhile. Refused while the program, or another run of the
// tool, holds that lock.
class LockedBook
{
public:
    LockedBook();
    ~LockedBook();
    LockedBook(const LockedBook &) = delete;
    LockedBook &operator=(const LockedBook &) = delete;

    // Opens the book at `path`, read-only unless `forWriting` (see openNotesBook). A book that
    // is only read may lie in a folder where no lock can be made; one to be written may not.
    bool open(const QString &path, bool forWriting, QString *error);
    SqliteConnection &connection() { return m_connection; }

private:
    // Declared first, so that it is let go only after the connection is closed.
    std::unique_ptr<BookLock> m_lock;
    SqliteConnection m_connection;
};
