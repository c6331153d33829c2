// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/booklock.h"
#include "platform/filelock.h"

#include <QString>

#include <memory>

// Keeps a second copy of the program, or the book tool, from writing what this copy writes: the
// per-user settings file and the book file. Made before the main window, so that it lets go
// only after the last note is written.
class SingleCopy
{
public:
    SingleCopy();
    // Takes the lock of `book`, in place of a former book's, and the settings lock; false when
    // another process holds one of them, and holder() then says who, where it can.
    bool claim(const QString &book);
    // The book file was replaced under its name: the lock moves to the file now there. False
    // when another process holds that file.
    bool followBook();
    QString holder() const { return m_holder; }

private:
    FileLock m_settings;
    std::unique_ptr<BookLock> m_book;
    QString m_holder;
};
