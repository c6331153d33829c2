// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/textimport.h"

#include "app/fixedtables.h"
#include "tools/inputfile.h"
#include "data/bookcopy.h"
#include "tools/newfile.h"

#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Turns a plain-text book into sections and writes them to a new book file. importTextBook() reads
// the input, has parseBookText() check and split it, and writes after the whole text has been
// accepted. The parser goes line by line: a section line appends a section, and the lines after it
// gather in `body` until finishSection() moves them into that section, at the next section line or
// at the end. After a failure the list may hold the sections read so far, so the result has to be
// checked before it is used.
constexpr int kHighestPage = 32767;

QString atLine(qsizetype line, const QString &what)
{
    return u"line %1: %2"_s.arg(line).arg(what);
}

// Closes the section being read; false when it has no text.
bool finishSection(QList<BookSection> &sections, QStringList &body, qsizetype headerLine,
                   QString *error)
{
    // Blank lines go from both ends, while those between paragraphs stay.
    while (!body.isEmpty() && body.first().trimmed().isEmpty())
        body.removeFirst();
    while (!body.isEmpty() && body.last().trimmed().isEmpty())
        body.removeLast();
    if (body.isEmpty()) {
        *error =
            atLine(headerLine, u"section %1 has no text"_s.arg(sections.last().roman.toString()));
        return false;
    }
    sections.last().body = body.join(u"\r\n"_s);
    // The same list gathers the next section's lines, so it has to be empty again.
    body.clear();
    return true;
}

} // namespace

bool parseBookText(const QByteArray &contents, QList<BookSection> &sections, QString *error)
{
    // Matches the whole line, so "I 3 friends" is body text, but a body line consisting of "V 12"
    // is taken for a section line and must then fit the order.
    static const QRegularExpression sectionLine(u"^\\s*([IVXLCDM]+)\\s+(\\d+|-)\\s*$"_s);
    sections.clear();
    QStringList body;
    qsizetype headerLine = 0;
    // Splitting the raw bytes is sound because in UTF-8 the byte 0x0A is not part of a longer
    // character.
    const QList<QByteArray> lines = contents.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype number = i + 1;
        QByteArray bytes = lines.at(i);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (i == 0 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder(bytes);
        if (decoder.hasError()) {
            *error = atLine(number, u"this is not UTF-8 text"_s);
            return false;
        }
        const QRegularExpressionMatch match = sectionLine.match(line);
        if (!match.hasMatch()) {
            if (!sections.isEmpty())
                body.append(line);
            else if (!line.trimmed().isEmpty()) {
                *error = atLine(number, u"text before the first section line (a line such as "
                                        "\"I 3\")"_s);
                return false;
            }
            continue;
        }
        // The previous section is closed before the new one is appended, since finishSection()
        // writes to the last in the list.
        if (!sections.isEmpty() && !finishSection(sections, body, headerLine, error))
            return false;
        const int id = int(sections.size()) + 1;
        if (id > kSectionCount) {
            *error = atLine(number, u"the book has room for %1 sections only"_s.arg(kSectionCount));
            return false;
        }
        const QString numeral = match.captured(1);
        // The numeral must be the very next one: after II comes III, so a gap, a repeat or another
        // spelling such as IIII stops the import.
        if (numeral != romanNumeral(id)) {
            *error = atLine(
                number, u"section %1 is expected here, not %2"_s.arg(romanNumeral(id), numeral));
            return false;
        }
        BookSection section;
        section.id = id;
        section.roman = numeral;
        section.note = u""_s;
        if (match.captured(2) != u"-"_s) {
            bool ok = false;
            const int page = match.captured(2).toInt(&ok);
            // Digits too many for an int make toInt() fail and get the same message as 0 or 32768.
            if (!ok || page < 1 || page > kHighestPage) {
                *error =
                    atLine(number, u"the page %1 is not between 1 and %2"_s.arg(match.captured(2))
                                       .arg(kHighestPage));
                return false;
            }
            section.page = page;
        }
        sections.append(section);
        // Kept so that a missing text is reported at the section's own line and not where the next
        // one begins.
        headerLine = number;
    }
    if (sections.isEmpty()) {
        *error = atLine(1, u"no section line (a line such as \"I 3\") in the file"_s);
        return false;
    }
    // No section line follows the last section, so it is closed here.
    return finishSection(sections, body, headerLine, error);
}

bool importTextBook(const QString &file, const QString &out, QString *error)
{
    QByteArray contents;
    QList<BookSection> sections;
    QString reason;
    if (!readInputFile(file, contents, &reason) || !parseBookText(contents, sections, &reason)) {
        *error = u"%1: %2"_s.arg(file, reason);
        return false;
    }
    return writeBookFile(out, sections, error, bookFileMode(file));
}
