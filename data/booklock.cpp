// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/booklock.h"

#include <QDir>
#include <QFileInfo>

QString bookLockPath(const QString &bookPath)
{
    // Through links to the file itself, so that two names of one book share one lock.
    const QFileInfo info(bookPath);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

WriterLock::WriterLock(const QString &lockPath)
    : m_file(lockPath)
{
    m_file.setStaleLockTime(0);
}

bool WriterLock::tryLock()
{
    if (m_file.isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_file.fileName()).path());
    return m_file.tryLock() || m_file.error() != QLockFile::LockFailedError;
}
