// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/booklock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

namespace {

QString canonicalOrAbsolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QByteArray holderText(BookLock::Holder holder)
{
    const QString who = holder == BookLock::Holder::Program ? QStringLiteral("Orsavine")
                                                            : QStringLiteral("orsavine-book");
    return (who + QStringLiteral(", process ") + QString::number(QCoreApplication::applicationPid())
            + QStringLiteral(" on ") + QSysInfo::machineHostName() + QStringLiteral(", since ")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        .toUtf8();
}

} // namespace

QString bookLockPath(const QString &bookPath)
{
    // Through links to the file itself, so that two names of one book share one lock file.
    return canonicalOrAbsolute(bookPath) + QStringLiteral(".lock");
}

BookLock::BookLock(const QString &bookPath, Holder holder)
    : m_bookPath(bookPath)
    , m_holder(holder)
    , m_lockFile(bookLockPath(bookPath), FileLock::Kind::LockFile)
    , m_book(canonicalOrAbsolute(bookPath), FileLock::Kind::ExistingFile)
{}

bool BookLock::tryLock()
{
    // The book itself too: a book not there yet (during a conversion) has only the lock file.
    if (m_lockFile.tryLock(holderText(m_holder)) == FileLock::Outcome::HeldElsewhere)
        return false;
    if (m_book.tryLock() == FileLock::Outcome::HeldElsewhere) {
        m_lockFile.release();
        return false;
    }
    return true;
}

bool BookLock::followBook()
{
    m_book.release();
    return m_book.tryLock() != FileLock::Outcome::HeldElsewhere;
}

QString BookLock::holder() const
{
    const QString said = FileLock::description(bookLockPath(m_bookPath));
    // A text from a file: no control characters, and no more than a line.
    QString line = said.left(200);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return line.simplified();
}
