// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookcopy.h"

#include "platform/filemove.h"
#include "platform/foldersync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

// Copies a book into a temporary file in the target's folder and renames it once its content is
// flushed and its mode set. Every failure before the rename leaves the partial copy to be deleted
// by QTemporaryFile's destructor.
bool copyBookFile(const QString &from, const QString &to, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString taken = QStringLiteral("a file of that name is there already");
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("its folder cannot be made"));
    // Spares a long copy that is bound to fail; the rename below still decides if the name is
    // taken meanwhile.
    if (isNameTaken(to))
        return fail(taken);
    // Written under a hidden name beside the target, then given its name only if that is free.
    QTemporaryFile target(folder + QStringLiteral("/.Vestorin-copy-XXXXXX"));
    if (!target.open())
        return fail(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk is a failure only together with an error.
        if (chunk.isEmpty() && source.error() != QFile::NoError)
            return fail(source.errorString());
        if (target.write(chunk) != chunk.size())
            return fail(target.errorString());
    }
    // Buffered bytes may fail to reach the disk only at the flush. QTemporaryFile creates its file
    // for the owner alone, so the mode must be set.
    if (!target.flush() || !target.setPermissions(bookFileMode(from)))
        return fail(target.errorString());
    if (!renameWithoutReplacing(target.fileName(), to))
        return fail(isNameTaken(to) ? taken : QStringLiteral("it cannot be given its name"));
    // Otherwise the destructor would still try to delete the temporary name.
    target.setAutoRemove(false);
    syncFolder(folder);
    return true;
}

QFileDevice::Permissions bookFileMode(const QString &original)
{
    const QFileDevice::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner
                                               | QFile::ReadGroup | QFile::WriteGroup
                                               | QFile::ReadOther | QFile::WriteOther;
    // Execute bits are dropped: 0555 becomes 0444, then 0644 with the owner's bits.
    return (QFile::permissions(original) & readWrite) | QFile::ReadOwner | QFile::WriteOwner;
}
