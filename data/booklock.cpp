#include "data/booklock.h"

#include <QFileInfo>

QString bookLockPath(const QString &bookPath)
{
    // Through links to the file itself, so that two names of one book share one lock.
    const QFileInfo info(bookPath);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}
