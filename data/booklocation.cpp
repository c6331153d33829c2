// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/booklocation.h"

#include "platform/drivefolders.h"
#include "platform/filepresence.h"

#include <QDir>
#include <QFileInfo>

// Locates the book database by probing an ordered list of paths. systemCandidateRoots() supplies
// the base folders, bookDatabaseCandidates() builds full names from them, and chooseBookDatabase()
// takes the first one its predicate accepts. bookNotFoundMessage() turns such a list into the text
// for a failed search, keeping its order. FileExists() turns away an empty path or one holding a
// null character before the platform is asked.
bool FileExists(const QString &path)
{
    return !path.isEmpty() && !path.contains(QChar::Null) && isPresentFile(path);
}

bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

QStringList bookDatabaseCandidates(const CandidateRoots &roots)
{
    const QString fileName = QStringLiteral("Vestorin.mdb");
    const QString inFolder = QStringLiteral("Vestorin/") + fileName;
    const QString c = roots.home + QLatin1Char('/');
    const QString d = roots.dataDir + QLatin1Char('/');
    // The order is the priority: a book directly under either root wins over one in the current
    // directory, and that one over the talvek, morsind and quorel folders.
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
        // The search ends at the first hit, so later places are not probed at all.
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

QString bookNotFoundMessage(const QStringList &candidates)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString text =
        QStringLiteral("Unable to find: Vestorin.mdb") + lineBreak + lineBreak
        + QStringLiteral("Please make sure it is in the same directory as this program.")
        + lineBreak + lineBreak
        + QStringLiteral("On this system that means one of these places, searched in this order:");
    QStringList places;
    for (const QString &candidate : candidates) {
        // Made absolute before comparing: run from /home/reader, the bare name and the current
        // directory's own candidate both become /home/reader/Vestorin.mdb and are listed once.
        const QString place = QDir::toNativeSeparators(QFileInfo(candidate).absoluteFilePath());
        if (!places.contains(place)) {
            places.append(place);
            text += lineBreak + place;
        }
    }
    // constFirst() below needs at least one place.
    if (places.isEmpty())
        return text;
    // Written as a reader would type it: the home folder as ~, a name with blanks in quotes.
    const QString home = QDir::toNativeSeparators(QDir::homePath()) + QDir::separator();
    QString target = places.constFirst();
    // The separator at the end of home keeps /home/reader from matching /home/reader2.
    if (target.startsWith(home))
        target = QStringLiteral("~") + QDir::separator() + target.mid(home.size());
    else if (target.contains(QLatin1Char(' ')))
        target = QLatin1Char('"') + target + QLatin1Char('"');
    return text + lineBreak + lineBreak + QStringLiteral("To make a book there, run") + lineBreak
           + QStringLiteral("orsavine-book sample ") + target + lineBreak
           + QStringLiteral("for a sample book, or") + lineBreak
           + QStringLiteral("orsavine-book import-text mybook.txt ") + target + lineBreak
           + QStringLiteral(
               "for a book made from a text file of your own (see man orsavine-book).");
}
