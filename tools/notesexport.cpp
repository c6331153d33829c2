// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/notesexport.h"

#include "tools/inputfile.h"
#include "tools/newfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kFirstWords = 8;
const QString kLineEnd = u"\r\n"_s;

// Splits at runs of white space, so line breaks in the body become single blanks. Nine words give
// the first eight and " …"; exactly eight get no mark. The min is needed because first() must not
// be asked for more words than there are.
QString firstWords(const QString &body)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words = body.split(blanks, Qt::SkipEmptyParts);
    QString start = words.first(std::min(kFirstWords, words.size())).join(u' ');
    if (words.size() > kFirstWords)
        start += u" …"_s;
    return start;
}

// Brings all line ends to LF before widening them, or the CR of an existing CR LF would be
// doubled: "a\r\nb\rc" becomes "a\nb\nc", then "a\r\nb\r\nc".
QString withLineEnds(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return text.replace(u"\n"_s, kLineEnd);
}

} // namespace

QString notesText(const std::vector<BookRow> &rows)
{
    QString text;
    for (const BookRow &row : rows) {
        const QString note = row.note.toString();
        // A note of blanks alone counts as none.
        if (note.trimmed().isEmpty())
            continue;
        const QString page =
            row.page.isNull() ? u"no page"_s : u"page %1"_s.arg(row.page.toString());
        // All three values go in with one arg() call, so a "%1" within the body's words is not
        // taken for a placeholder.
        text += u"%1, %2: %3"_s.arg(row.roman.toString().trimmed(), page,
                                    firstWords(row.body.toString()))
                + kLineEnd;
        text += withLineEnds(note.trimmed()) + kLineEnd + kLineEnd;
    }
    return text.isEmpty() ? u"No section has a note."_s + kLineEnd : text;
}

bool exportNotes(const QString &book, const QString &out, QString *error)
{
    QString reason;
    std::unique_ptr<BookDatabase> database;
    std::vector<BookRow> rows;
    // A book is read page by page, never whole: it is not bounded as the imports' input is.
    if (!checkInputFile(book, false, &reason) || !(database = BookDatabase::open(book, &reason))
        || !database->readAll(rows, &reason)) {
        *error = u"%1: %2"_s.arg(book, reason);
        return false;
    }
    // The text is complete before createNewFile runs, so a book that cannot be read leaves nothing
    // at `out`.
    const QByteArray text = notesText(rows).toUtf8();
    return createNewFile(
        out,
        [&](const QString &temporaryPath, QString *writeError) {
            QFile file(temporaryPath);
            // flush() brings out a write error that would otherwise show only on closing, when
            // nobody asks.
            if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
                return true;
            *writeError = u"Cannot write %1: %2"_s.arg(out, file.errorString());
            return false;
        },
        error);
}
