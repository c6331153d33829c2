// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singlecopy.h"

#include <QStandardPaths>

namespace {

// Beside the settings file, so that one lock covers the settings a copy writes.
QString settingsLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Vestorin/Vestorin.lock");
}

} // namespace

SingleCopy::SingleCopy()
    : m_settings(settingsLockPath(), FileLock::Kind::LockFile)
{}

bool SingleCopy::claim(const QString &book)
{
    m_holder.clear();
    if (m_book && m_book->bookPath() == book)
        return true;
    // The book's first: a copy kept out by another user's leaves nothing behind.
    auto lock = std::make_unique<BookLock>(book, BookLock::Holder::Program);
    if (!lock->tryLock()) {
        m_holder = lock->holder();
        return false;
    }
    if (m_settings.tryLock() == FileLock::Outcome::HeldElsewhere) {
        m_holder = FileLock::description(settingsLockPath());
        return false;
    }
    m_book = std::move(lock);
    return true;
}

bool SingleCopy::followBook()
{
    return !m_book || m_book->followBook();
}
