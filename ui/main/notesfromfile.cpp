// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/notesfromfile.h"

#include "app/titles.h"
#include "data/accessbook.h"
#include "data/bookdatabase.h"
#include "data/notesbook.h"
#include "data/notesmerge.h"
#include "platform/prompter.h"
#include "platform/seams.h"
#include "platform/systemdialogs.h"
#include "ui/main/frmprogress.h"
#include "ui/main/mergetexts.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Carries the notes of a chosen book file into the open book, in stages that each may end the work
// with a message. The notes are first read into memory, from a converted copy if the file is an
// Access book, then compared with the open book for a preview, and written only after the reader
// says yes. The messages about the result come from mergetexts, and `written` is called between
// the writing and the last message.
QString title()
{
    return QString::fromLatin1(kProgramTitle);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The reason alone, without the file it names: that may be a temporary copy.
QString reasonFor(const QString &file, const QString &error)
{
    // With the file "/tmp/a" the error "/tmp/a: locked" becomes "locked"; an error that does not
    // begin with the path is given whole.
    const QString prefix = file + u": "_s;
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

} // namespace

void mergeNotesFromFile(const Seams &seams, BookDatabase &book, const QString &bookTool,
                        const std::function<void()> &written)
{
    const QString path = book.path();
    const std::optional<QString> chosen =
        seams.dialogs.showOpenBook(u"Notes from another book file"_s);
    if (!chosen)
        return;
    const QString other = *chosen;
    // Canonical paths have links and relative parts resolved, so the open book is recognised when
    // it is chosen by another path.
    if (QFileInfo(other).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        seams.prompter.information(
            u"The book file %1 is the book that is open: its notes are here already."_s.arg(
                shown(other)),
            title());
        return;
    }

    // Declared outside the branch because readFrom may name the copy this converter made, which is
    // needed until the notes are read.
    std::unique_ptr<AccessConverter> converter;
    QString readFrom = other;
    if (isAccessDatabase(other)) {
        converter = std::make_unique<AccessConverter>(other, bookTool, AccessUse::ReadCopy);
        convertWithProgress(
            *converter,
            u"Reading the notes of the Microsoft Access book file %1…"_s.arg(shown(other)));
        const AccessConversion &conversion = converter->result();
        if (!conversion.converted) {
            // A conversion the reader cancelled is no failure, so it gets the milder icon.
            seams.prompter.message(conversion.cancelled ? Prompter::Icon::Information
                                                        : Prompter::Icon::Critical,
                                   conversion.message, title());
            return;
        }
        readFrom = conversion.copy;
    }

    std::vector<NoteSection> from;
    {
        // The connection lives only in this block, so it is gone before the converter behind the
        // copy is released below.
        SqliteConnection source;
        QString error;
        if (!openNotesBook(source, readFrom, false, &error)
            || !readNotesToMerge(source, from, &error)) {
            // Names the file the reader chose, while reasonFor takes off readFrom, the path
            // actually opened.
            seams.prompter.critical(u"The notes of the book file %1 cannot be read: %2. Nothing "
                                    "was changed."_s.arg(shown(other), reasonFor(readFrom, error)),
                                    title());
            return;
        }
    }
    converter.reset();

    NotesMerge merge;
    QString error;
    if (!previewMerge(book.connection(), from, merge, &error)) {
        seams.prompter.critical(
            u"The notes of this book cannot be read: %1. Nothing was changed."_s.arg(error),
            title());
        return;
    }
    if (merge.changed() == 0) {
        seams.prompter.information(nothingToMerge(other, merge), title());
        return;
    }
    if (!seams.prompter.askYesNo(mergeQuestion(other, merge), title()))
        return;

    // The same sections that were previewed are merged. `merge` is handed over again, and the
    // lines below read its counts after the call instead of relying on the preview.
    if (!book.mergeNotes(from, u"from "_s + shown(other), merge, &error)) {
        seams.prompter.critical(
            u"The notes could not be carried over: %1. Nothing was changed."_s.arg(error), title());
        return;
    }
    if (merge.changed() > 0)
        written();
    seams.prompter.information(mergeDone(other, merge), title());
}
