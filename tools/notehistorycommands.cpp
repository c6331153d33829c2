// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/notehistorycommands.h"

#include "data/notehistory.h"
#include "data/notehistorylist.h"
#include "data/noterestore.h"
#include "data/notesbook.h"
#include "tools/lockedbook.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Fills up with blanks on the right; a text longer than `width` stays whole.
QString padded(const QString &text, qsizetype width)
{
    return text.leftJustified(width);
}

// The widths of the section and version columns, from a look at the table's index alone.
bool columnWidths(const SqliteConnection &connection, const QVariant &section,
                  const QHash<qint64, QString> &names, qsizetype &nameWidth, qsizetype &numberWidth,
                  bool &any, QString *error)
{
    // False means the look itself failed. True with `any` false means there is no table, hence no
    // versions and no widths to find.
    if (!NoteHistory::hasTable(connection, any, error))
        return false;
    if (!any)
        return true;
    // As listVersions: one section's is a lookup.
    SqliteStatement sections(
        connection, u"SELECT section, max(ID) FROM tblNoteHistory %1GROUP BY "
                    "section"_s.arg(section.isNull() ? QString() : u"WHERE section = ? "_s));
    // Bound only when the query has its placeholder; both depend on the same test of `section`.
    if (!section.isNull())
        sections.bind(1, section);
    // From here on `any` tells whether a row was found, as the table may be there but empty.
    any = false;
    while (sections.step()) {
        any = true;
        const QVariant id = sections.column(0);
        // The fallback "ID 42" must match the one the rows are printed with, or the column could
        // be too narrow.
        nameWidth =
            std::max(nameWidth, names.value(id.toLongLong(), u"ID "_s + id.toString()).size());
        // Among positive numbers the largest has the most digits, so each section's max(ID) is
        // enough: 1204 asks for 4 columns.
        numberWidth = std::max(numberWidth, sections.column(1).toString().size());
    }
    // step() also ends the loop on a failure; only the error text tells that from the last row.
    if (sections.error().isEmpty())
        return true;
    *error = sections.error();
    return false;
}

} // namespace

// Reads the section names, measures the columns, then hands out the heading and one line per
// version. Rows are passed on while they are read, so `line` may have been called before this
// returns false.
bool listHistory(const QString &book, const QString &section,
                 const std::function<void(const QString &)> &line, QString *error)
{
    LockedBook file;
    std::vector<NoteSection> sections;
    if (!file.open(book, false, error) || !readSectionNames(file.connection(), sections, error))
        return false;
    const NoteSection *named = nullptr;
    if (!section.isEmpty()) {
        named = findSection(sections, section, error);
        if (!named) {
            *error = book + u": "_s + *error;
            return false;
        }
    }
    // A null ID stands for all sections.
    const QVariant id = named ? named->id : QVariant();
    QHash<qint64, QString> names;
    for (const NoteSection &each : sections)
        names.insert(each.id.toLongLong(), sectionName(each));
    // Both start at 7, the length of the headings "Section" and "Version", so no column is
    // narrower than its heading.
    qsizetype nameWidth = 7;
    qsizetype numberWidth = 7;
    bool any = false;
    // Completes the reason already in `error` and gives false, so that a failing step can return
    // its result.
    const auto unreadable = [&] {
        // The words for a table of another program's say all there is to say.
        if (NoteHistory::tableProblem(file.connection()).isEmpty())
            *error = u"the earlier versions cannot be read ("_s + *error + u')';
        *error = book + u": "_s + *error;
        return false;
    };
    if (!columnWidths(file.connection(), id, names, nameWidth, numberWidth, any, error))
        return unreadable();
    if (!any) {
        line(named ? u"No earlier version of the note of section "_s + sectionName(*named)
                         + u" is kept."_s
                   : u"No earlier version of a note is kept in "_s + book + u'.');
        return true;
    }
    line(padded(u"Section"_s, nameWidth) + u"  "_s + padded(u"Version"_s, numberWidth) + u"  "_s
         + padded(u"Replaced"_s, 19) + u"  Text before"_s);
    // Padded once here, so that a row only copies its name.
    for (QString &name : names)
        name = padded(name, nameWidth);
    // One text for every row, so that printing one makes no new one.
    QString text;
    // Only lengthens: the max keeps a text that is already past `to` from being cut.
    const auto pad = [&text](qsizetype to) {
        text.resize(std::max(text.size(), to), u' ');
    };
    const bool listed = listVersions(
        file.connection(), id, ListOrder::OldestFirst, NoteLengths::Uncounted,
        [&](const ListedVersion &version) {
            // Empties the text for the next row. A copy that `line` has kept is not changed, as
            // QString detaches first.
            text.resize(0);
            const auto name = names.constFind(version.section.toLongLong());
            text += name != names.cend() ? *name : u"ID "_s + version.section.toString();
            pad(nameWidth);
            // Room enough: a 64-bit number takes at most 20 characters with its sign. to_chars
            // writes no terminating zero, so `end` marks the length.
            char number[24];
            const char *end = std::to_chars(number, std::end(number), version.id).ptr;
            // Sets the number flush right. With both widths 7 and version 42, the text is filled
            // from 7 to 7 + 2 + 7 - 2 = 14 characters, and the two digits end the column at 16.
            pad(text.size() + 2 + numberWidth - (end - number));
            text += QLatin1StringView(number, end);
            text += u"  "_s;
            text += version.replaced;
            // Fills the time up to 19 characters: one of 16 gets 3 blanks, a longer one none.
            pad(text.size() + 19 - version.replaced.size());
            text += u"  "_s;
            text += version.firstLine;
            line(text);
        },
        error);
    return listed || unreadable();
}

// After a failure the lines read so far stay in the list.
bool listHistory(const QString &book, const QString &section, QStringList *lines, QString *error)
{
    return listHistory(
        book, section,
        [lines](const QString &line) {
            lines->append(line);
        },
        error);
}

bool restoreNote(const QString &book, const QString &section, qint64 version, QStringList *lines,
                 QString *error)
{
    LockedBook file;
    if (!file.open(book, true, error))
        return false;
    NoteRestore done;
    // False is a failure; a version that does not exist is an outcome instead, told apart below so
    // that the message can point to the history command.
    if (!restoreVersion(file.connection(), section, version, done, error)) {
        *error = book + u": "_s + *error;
        return false;
    }
    if (done.outcome == RestoreOutcome::NoSuchVersion) {
        *error = book + u": section "_s + done.section + u" has no version "_s
                 + QString::number(version) + u" (orsavine-book history shows its versions)"_s;
        return false;
    }
    const QString which =
        u"version "_s + QString::number(version) + u" ("_s + LocalTimes()(done.saved) + u')';
    if (done.outcome == RestoreOutcome::AlreadyTheNote) {
        lines->append(u"Section "_s + done.section + u": its note is already the text of "_s + which
                      + u"; nothing was changed."_s);
        return true;
    }
    // The number kept is what undoes this: if the replaced note became version 31, restoring 31
    // brings it back.
    lines->append(u"Section "_s + done.section + u": "_s + which
                  + u" is its note again; the note it replaced is kept as version "_s
                  + QString::number(done.keptAs) + u'.');
    return true;
}
