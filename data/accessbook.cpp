#include "data/accessbook.h"

#include "platform/foldersync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Far longer than any book takes; a damaged file that sends the reader round in circles must
// not hold the start for ever.
constexpr int kToolTimeoutMs = 120'000;
constexpr int kMaxKeptNames = 1000;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotConvert(const QString &book, const QString &reason)
{
    return u"The book file %1 is a Microsoft Access file that cannot be converted: %2.\r\n\r\n"
           "The file has been left as it is. Please check that it is your book file with its "
           "table tblMain, or put a good copy of it in its place, and start Orsavine again."_s.arg(
               shown(book), reason);
}

QString folderNotWritable(const QString &book, const QString &folder)
{
    const QString ownFolder = QDir::homePath() + u"/Vestorin"_s;
    const QString advice =
        QDir(folder) == QDir(ownFolder)
            ? u"Please make the folder writable for you and start Orsavine again."_s
            : u"Please copy the file into %1 and start Orsavine again."_s.arg(
                shown(ownFolder + u'/'));
    return u"The book file %1 is a Microsoft Access file, which Orsavine converts once into a "
           "book file of its own beside it, but the folder %2 cannot be written.\r\n\r\n"
           "The file has been left as it is. %3"_s.arg(shown(book), shown(folder), advice);
}

QString convertedNotice(const QString &book, const QString &kept)
{
    return u"Your book file %1 was a Microsoft Access file. Orsavine has converted it, with all "
           "your notes, into a book file of its own.\r\n\r\n"
           "The original is kept unchanged as %2.\r\n\r\n"
           "From now on your notes are saved in the new file %1."_s.arg(shown(book), shown(kept));
}

// The tool's one-line reason, without its name and the file's.
QString toolReason(const QByteArray &errors, const QString &book)
{
    const QStringList lines = QString::fromLocal8Bit(errors).split(u'\n', Qt::SkipEmptyParts);
    QString reason = lines.isEmpty() ? u"the book tool gave no reason"_s : lines.last().trimmed();
    for (const QString &prefix : {u"orsavine-book: "_s, book + u": "_s}) {
        if (reason.startsWith(prefix))
            reason.remove(0, prefix.size());
    }
    return reason;
}

// Runs the tool; an empty text when it wrote `out`, else why not.
QString runTool(const QString &tool, const QString &book, const QString &out)
{
    QProcess process;
    process.setProgram(tool);
    process.setArguments({u"import-access"_s, book, out});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return u"the book tool %1 cannot be started (%2)"_s.arg(shown(tool), process.errorString());
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return u"reading it took too long; it is probably damaged"_s;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return u"reading it stopped the book tool; it is probably damaged"_s;
    if (process.exitCode() != 0)
        return toolReason(process.readAllStandardError(), book);
    return {};
}

// Renames the original to the first free "<name>-access[-n].<suffix>"; empty when it cannot.
QString keepOriginal(const QFileInfo &original)
{
    const QString stem =
        original.absolutePath() + u'/' + original.completeBaseName() + u"-access"_s;
    const QString suffix = original.suffix().isEmpty() ? QString() : u'.' + original.suffix();
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        const QString kept = n == 1 ? stem + suffix : u"%1-%2%3"_s.arg(stem).arg(n).arg(suffix);
        const QFileInfo target(kept);
        if (target.exists() || target.isSymLink())
            continue;
        // QFile::rename never replaces a file that is there.
        if (QFile::rename(original.absoluteFilePath(), kept))
            return kept;
        if (!QFileInfo::exists(kept))
            return {};
    }
    return {};
}

} // namespace

bool isAccessDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayView("\x00\x01\x00\x00", 4))
           && (header.mid(4) == QByteArrayView("Standard Jet DB\0", 16)
               || header.mid(4) == QByteArrayView("Standard ACE DB\0", 16));
}

QString installedBookTool()
{
    return QCoreApplication::applicationDirPath() + u"/orsavine-book"_s;
}

AccessConversion convertAccessBook(const QString &path, const QString &tool)
{
    const QFileInfo original(path);
    const QString book = original.absoluteFilePath();
    const QString folder = original.absolutePath();
    AccessConversion result;

    // The new file is made in a hidden folder beside the book, on the same file system, so
    // that it can be renamed into place; the folder goes with everything in it on every way out.
    QTemporaryDir work(folder + u"/.Vestorin-convert-XXXXXX"_s);
    if (!work.isValid()) {
        result.message = folderNotWritable(book, folder);
        return result;
    }
    const QString converted = work.filePath(u"Vestorin.mdb"_s);
    if (const QString reason = runTool(tool, book, converted); !reason.isEmpty()) {
        result.message = cannotConvert(book, reason);
        return result;
    }

    result.keptAs = keepOriginal(original);
    if (result.keptAs.isEmpty()) {
        result.message = folderNotWritable(book, folder);
        return result;
    }
    if (!QFile::rename(converted, book)) {
        QFile::rename(result.keptAs, book);
        result.keptAs.clear();
        result.message = folderNotWritable(book, folder);
        return result;
    }
    syncFolder(folder);
    result.converted = true;
    result.message = convertedNotice(book, result.keptAs);
    return result;
}
