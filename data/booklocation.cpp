#include "data/booklocation.h"

#include "platform/drivefolders.h"
#include "platform/filepresence.h"

#include <QDir>

bool FileExists(const QString &path)
{
    return !path.isEmpty() && !path.contains(QChar::Null) && isPresentFile(path);
}

QStringList bookDatabaseCandidates(const CandidateRoots &roots)
{
    const QString fileName = QStringLiteral("Vestorin.mdb");
    const QString inFolder = QStringLiteral("Vestorin/") + fileName;
    const QString c = roots.home + QLatin1Char('/');
    const QString d = roots.dataDir + QLatin1Char('/');
    return {
        c + inFolder,
        d + inFolder,
        fileName,
        roots.currentDir.trimmed() + QLatin1Char('/') + fileName,
        c + QStringLiteral("talvek/") + inFolder,
        d + QStringLiteral("talvek/") + inFolder,
        c + QStringLiteral("morsind/") + inFolder,
        d + QStringLiteral("morsind/") + inFolder,
        c + QStringLiteral("quorel/") + inFolder,
        d + QStringLiteral("quorel/") + inFolder,
    };
}

QString chooseBookDatabase(const QStringList &candidates,
                           const std::function<bool(const QString &)> &present)
{
    for (const QString &candidate : candidates) {
        if (present(candidate))
            return candidate;
    }
    return {};
}

CandidateRoots systemCandidateRoots()
{
    const DriveFolders drives = driveFolders();
    return {drives.c, drives.d, QDir::currentPath()};
}
