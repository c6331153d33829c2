// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelock.h"

#include <QString>

// The lock file beside the book: it tells who holds the book, for the message of whoever is
// kept out. It lies beside the file, so it keeps out every other copy, whatever its user or
// settings folder.
QString bookLockPath(const QString &bookPath);

// The lock held by whatever may write the book file (the program while it has the book open,
// the book tool while it works on it): a kernel lock on the lock file and one on the book file
// itself, so that another name of the same file (a hard link, another account's path) shares
// it. It ends with its process; a lock file copied from elsewhere keeps no one out.
class BookLock
{
public:
    enum class Holder { Program, BookTool };

    BookLock(const QString &bookPath, Holder holder);

    // False when another process holds the lock of this book. Where no lock can be made (a
    // read-only folder) it guards nothing and keeps no one out: true.
    bool tryLock();
    // After the book file was replaced under its name: the lock moves to the file now there.
    // False when another process holds that one.
    bool followBook();
    // Who holds the book, in the reader's words, from the lock file: empty when it says nothing.
    QString holder() const;
    // False where no lock could be made, so that nothing is kept out.
    bool isGuarding() const { return m_lockFile.isLocked(); }
    QString bookPath() const { return m_bookPath; }

private:
    QString m_bookPath;
    Holder m_holder;
    FileLock m_lockFile;
    FileLock m_book;
};
