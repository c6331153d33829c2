// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharedfixtures.h"

#include <QDir>
#include <QFile>

// Finds the Access fixture folder named by the environment, lists folders and makes plain copies
// of files for tests.
QString accessFixtureFolder()
{
    const QByteArray fixtures = qgetenv("ORSAVINE_FIXTURES");
    const QString folder = QDir::cleanPath(QString::fromLocal8Bit(fixtures) + "/access");
    return kAccessImportBuilt && !fixtures.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                                  : QString();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool copyFile(const QString &from, const QString &to)
{
    // QFile::copy keeps the read-only bits of the fixtures; the copies must be ordinary files.
    QFile source(from);
    QFile target(to);
    // NewOnly refuses a target that exists. The size comparison catches a short write, and flush()
    // brings out errors that buffering would hide until the file closes.
    return source.open(QIODevice::ReadOnly) && target.open(QIODevice::NewOnly)
           && target.write(source.readAll()) == source.size() && target.flush();
}
