// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/inputfile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Checks input files and loads them within a size limit. openInputFile refuses folders, other
// non-regular files and, when `bounded` is set, files above kMaxInputBytes, and then opens the
// file for reading. checkInputFile stops there and its QFile closes on return, while readInputFile
// goes on to load the contents.
constexpr qint64 kPieceBytes = 1 << 20;

QString tooLarge()
{
    // Shifting by 20 turns bytes into MiB: 3145728 would show as 3.
    return u"it is larger than %1 MiB, far more than any book, so it is not read"_s.arg(
        kMaxInputBytes >> 20);
}

QString cannotRead(const QFile &file)
{
    return u"it cannot be read (%1)"_s.arg(file.errorString());
}

bool openInputFile(QFile &file, bool bounded, QString *error)
{
    const QFileInfo info(file.fileName());
    if (info.isDir()) {
        *error = u"it is a folder, not a file"_s;
        return false;
    }
    // Tested before opening, since opening a pipe can block. A missing path passes this test, so
    // that the failed open supplies the reason.
    if (info.exists() && !info.isFile()) {
        *error = u"it is not a regular file but a device, a pipe or a socket; the book tool "
                 "reads regular files only"_s;
        return false;
    }
    if (bounded && info.size() > kMaxInputBytes) {
        *error = tooLarge();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = cannotRead(file);
        return false;
    }
    return true;
}

} // namespace

bool checkInputFile(const QString &path, bool bounded, QString *error)
{
    QFile file(path);
    return openInputFile(file, bounded, error);
}

bool readInputFile(const QString &path, QByteArray &contents, QString *error)
{
    QFile file(path);
    contents.clear();
    if (!openInputFile(file, true, error))
        return false;
    // In pieces, since the file may have grown since it was looked at.
    contents.reserve(file.size());
    for (QByteArray piece = file.read(kPieceBytes); !piece.isEmpty();
         piece = file.read(kPieceBytes)) {
        contents += piece;
        // Checked after each piece, so `contents` exceeds the limit by at most one piece before it
        // is dropped.
        if (contents.size() > kMaxInputBytes) {
            contents.clear();
            *error = tooLarge();
            return false;
        }
    }
    // An empty piece ends the loop both at the end of the file and on a read error; only this test
    // tells them apart.
    if (file.error() != QFile::NoError) {
        contents.clear();
        *error = cannotRead(file);
        return false;
    }
    return true;
}
