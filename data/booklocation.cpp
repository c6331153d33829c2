#include "data/booklocation.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar::Null))
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM)
            return false;
        // Denied: it is there unless what is there is a folder.
        struct stat info
        {
        };
        return ::stat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
    }
    struct stat info
    {
    };
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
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
    return {QDir::homePath(), QStringLiteral(ORSAVINE_DATA_DIR), QDir::currentPath()};
}
