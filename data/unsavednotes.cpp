// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/unsavednotes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Puts notes into one UTF-8 text and saves it under a time-stamped name, trying the book's folder
// before the fallback. The first folder that takes the whole file ends the search.
QByteArray contents(const QString &bookPath, const QList<UnsavedNote> &notes)
{
    QString text = QStringLiteral("Notes that Orsavine could not save in the book file ")
                   + QDir::toNativeSeparators(bookPath) + QStringLiteral(", kept on ")
                   + QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(".\n");
    for (const UnsavedNote &note : notes)
        text += QStringLiteral("\n==== Section ") + note.section + QStringLiteral(" ====\n")
                + note.text + QStringLiteral("\n");
    return text.toUtf8();
}

bool writeNew(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile would replace an existing file at commit, so a taken name is refused here.
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("a file of that name is there");
        return false;
    }
    QSaveFile file(path);
    // The bytes go to a temporary file that gets its final name only in commit(); a short write
    // leaves nothing at `path`.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString keepUnsavedNotes(const QString &bookPath, const QString &fallbackFolder,
                         const QList<UnsavedNote> &notes, QString *error)
{
    const QFileInfo book(bookPath);
    // Only the last suffix is dropped: "a.b.mdb" gives "a.b unsaved notes ...".
    const QString name =
        book.completeBaseName() + QStringLiteral(" unsaved notes ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"))
        + QStringLiteral(".txt");
    const QByteArray bytes = contents(book.absoluteFilePath(), notes);
    QString reason;
    for (const QString &folder : {book.absolutePath(), fallbackFolder}) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        const QString path = QDir(folder).absoluteFilePath(name);
        if (writeNew(path, bytes, &reason))
            return path;
    }
    // `reason` holds the last failed write; it is empty when no folder got as far as writing.
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("no folder takes it") : reason;
    return {};
}
