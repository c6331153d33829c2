// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/accessbook.h"

#include "data/bookcopy.h"
#include "data/bookdatabase.h"
#include "data/booklock.h"
#include "platform/filemove.h"
#include "platform/foldersync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Far longer than any book takes; a damaged file that sends the reader round in circles must
// not hold the start for ever, even when no one is there to press Cancel.
constexpr int kToolTimeoutMs = 120'000;
constexpr int kMaxKeptNames = 1000;
// How long a killed tool may take to be gone before its folder is removed.
constexpr int kKilledToolMs = 5000;

// The hidden folder a conversion works in, beside the book, and what it holds: the book's
// name (written first), the name the original is kept under (written before it is renamed)
// and the converted book.
const QString kWorkPattern = u".Vestorin-convert-"_s;
const QString kBookMarker = u"book"_s;
const QString kKeptMarker = u"kept"_s;
const QString kConvertedName = u"Vestorin.mdb"_s;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotConvertAtStart(const QString &book, const QString &reason)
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
            : u"Please copy the file into "_s + shown(ownFolder + u'/')
                  + u" and start Orsavine again."_s;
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

bool writeMarker(const QString &path, const QString &name)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QFile::encodeName(name)) >= 0
           && file.commit();
}

// The file name a marker holds; empty when there is none fit to be joined to the folder.
QString readMarker(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString name = QFile::decodeName(file.read(4096));
    const bool plain = !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
                       && !name.contains(u'\\') && !name.contains(QChar::Null);
    return plain ? name : QString();
}

// Renames the original to the first free "<name>-access[-n].<suffix>", naming it in the
// marker first; empty when it cannot.
QString keepOriginal(const QFileInfo &original, const QString &marker)
{
    const QString folder = original.absolutePath() + u'/';
    const QString stem = original.completeBaseName() + u"-access"_s;
    const QString suffix = original.suffix().isEmpty() ? QString() : u'.' + original.suffix();
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        const QString name = n == 1 ? stem + suffix : stem + u'-' + QString::number(n) + suffix;
        if (isNameTaken(folder + name))
            continue;
        if (!writeMarker(marker, name))
            return {};
        if (renameWithoutReplacing(original.absoluteFilePath(), folder + name))
            return folder + name;
        if (!isNameTaken(folder + name))
            return {};
    }
    return {};
}

bool isBook(const QString &path)
{
    QString error;
    return BookDatabase::open(path, &error) != nullptr;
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

AccessConverter::AccessConverter(const QString &path, const QString &tool, AccessUse use,
                                 QObject *parent)
    : QObject(parent)
    , m_original(path)
    , m_use(use)
    , m_tool(tool)
{
    m_original.makeAbsolute();
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kToolTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        m_process.kill();
    });
    connect(&m_process, &QProcess::finished, this, &AccessConverter::toolFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &AccessConverter::toolFailed);
}

AccessConverter::~AccessConverter()
{
    if (m_process.state() != QProcess::NotRunning)
        cancel();
}

void AccessConverter::start()
{
    const QString book = m_original.absoluteFilePath();
    if (m_use == AccessUse::ReadCopy) {
        m_work = std::make_unique<QTemporaryDir>();
        if (!m_work->isValid()) {
            finish(cannotConvert(u"no temporary folder can be made ("_s + m_work->errorString()
                                 + u')'));
            return;
        }
    } else {
        // On the same file system as the book, so that the new file can be renamed into place.
        m_work = std::make_unique<QTemporaryDir>(m_original.absolutePath() + u'/' + kWorkPattern
                                                 + u"XXXXXX"_s);
        if (!m_work->isValid()
            || !writeMarker(m_work->filePath(kBookMarker), m_original.fileName())) {
            finish(folderNotWritable(book, m_original.absolutePath()));
            return;
        }
    }
    m_process.setProgram(m_tool);
    m_process.setArguments({u"import-access"_s, book, m_work->filePath(kConvertedName)});
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_timeout.start();
    m_process.start();
}

void AccessConverter::cancel()
{
    if (m_finished)
        return;
    m_process.blockSignals(true);
    m_process.kill();
    m_process.waitForFinished(kKilledToolMs);
    m_result.cancelled = true;
    finish(u"The book file "_s + shown(m_original.absoluteFilePath())
           + (m_use == AccessUse::ReadCopy
                  ? u" was not read: it was stopped. The file has been left as it is."_s
                  : u" was not converted: it was stopped. The file has been left as it is; "
                    "Orsavine converts it when it starts next."_s));
}

void AccessConverter::toolFailed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || m_finished)
        return;
    finish(cannotConvert(
        u"the book tool %1 cannot be started (%2)"_s.arg(shown(m_tool), m_process.errorString())));
}

void AccessConverter::toolFinished()
{
    if (m_finished)
        return;
    m_timeout.stop();
    const QString book = m_original.absoluteFilePath();
    if (m_process.exitStatus() != QProcess::NormalExit) {
        finish(cannotConvert(m_timedOut ? u"reading it took too long; it is probably damaged"_s
                                        : u"reading it stopped the book tool; it is probably "
                                          "damaged"_s));
        return;
    }
    if (m_process.exitCode() != 0) {
        finish(cannotConvert(toolReason(m_process.readAllStandardError(), book)));
        return;
    }
    putInPlace();
}

void AccessConverter::putInPlace()
{
    const QString book = m_original.absoluteFilePath();
    const QString folder = m_original.absolutePath();
    const QString converted = m_work->filePath(kConvertedName);
    // A tool that says it succeeded is believed only once its file opens as a book.
    if (!QFileInfo(converted).isFile() || !isBook(converted)) {
        finish(cannotConvert(u"the book tool did not make a book file of it"_s));
        return;
    }
    if (m_use == AccessUse::ReadCopy) {
        m_result.converted = true;
        m_result.copy = converted;
        finish({});
        return;
    }
    QFile::setPermissions(converted, bookFileMode(book));
    m_result.keptAs = keepOriginal(m_original, m_work->filePath(kKeptMarker));
    if (m_result.keptAs.isEmpty()) {
        finish(folderNotWritable(book, folder));
        return;
    }
    if (!renameWithoutReplacing(converted, book)) {
        renameWithoutReplacing(m_result.keptAs, book);
        m_result.keptAs.clear();
        finish(folderNotWritable(book, folder));
        return;
    }
    syncFolder(folder);
    m_result.converted = true;
    finish(convertedNotice(book, m_result.keptAs));
}

QString AccessConverter::cannotConvert(const QString &reason) const
{
    const QString book = m_original.absoluteFilePath();
    if (m_use == AccessUse::ReadCopy)
        return u"The book file %1 is a Microsoft Access file that cannot be read: %2. The file "
               "has been left as it is."_s.arg(shown(book), reason);
    return cannotConvertAtStart(book, reason);
}

void AccessConverter::finish(const QString &message)
{
    m_finished = true;
    m_timeout.stop();
    m_result.message = message;
    // A copy to be read stays until the converter goes.
    if (m_result.copy.isEmpty())
        m_work.reset();
    // Queued, so that a caller waiting in a dialog hears of it once the dialog is up.
    QMetaObject::invokeMethod(this, &AccessConverter::finished, Qt::QueuedConnection);
}

QString finishInterruptedConversion(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // Compared by hand: a name filter is an expression made anew for every folder looked in.
    // A conversion's work folder is a real folder: a link is none of ours, and leaving links
    // out spares a look at what each of them points to.
    QStringList work =
        folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    work.removeIf([](const QString &name) {
        return !name.startsWith(kWorkPattern);
    });
    if (work.isEmpty())
        return {};
    BookLock lock(path, BookLock::Holder::Program);
    if (!lock.tryLock())
        return {};
    const QString book = info.absoluteFilePath();
    QString notice;
    for (const QString &name : work) {
        QDir dir(folder.filePath(name));
        if (readMarker(dir.filePath(kBookMarker)) != info.fileName())
            continue;
        const QString keptName = readMarker(dir.filePath(kKeptMarker));
        const QString kept = keptName.isEmpty() ? QString() : folder.filePath(keptName);
        if (!kept.isEmpty() && !isNameTaken(book)) {
            if (!isNameTaken(kept))
                continue; // neither name holds the original: leave everything as it is
            const QString converted = dir.filePath(kConvertedName);
            if (QFileInfo(converted).isFile() && isBook(converted)
                && renameWithoutReplacing(converted, book))
                notice = convertedNotice(book, kept);
            else if (!renameWithoutReplacing(kept, book))
                continue;
            syncFolder(folder.absolutePath());
        }
        dir.removeRecursively();
    }
    return notice;
}
