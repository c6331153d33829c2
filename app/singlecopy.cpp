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
    : m_settings(settingsLockPath())
{}

bool SingleCopy::claim(const QString &book)
{
    // The book's first: a copy kept out by another user's leaves nothing behind.
    auto lock = std::make_unique<WriterLock>(bookLockPath(book));
    if (!lock->tryLock() || !m_settings.tryLock())
        return false;
    m_book = std::move(lock);
    return true;
}
