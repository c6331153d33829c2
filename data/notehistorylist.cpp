// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notehistorylist.h"

#include "data/notehistory.h"
#include "data/notesbook.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLineLength = 60;
// Enough of a note's beginning, past its leading blanks, to find its first line in.
constexpr int kStartRead = 4 * kLineLength;

// The first line of `text`, which may be only the beginning of the note (`cut`).
QString firstLine(const QVariant &note, bool cut)
{
    if (NoteHistory::isNoNote(note))
        return u"(no note)"_s;
    const QString text = note.toString().trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    QString line = printable(text.left(end)).trimmed();
    const bool more = cut || end < text.size() || line.size() > kLineLength;
    line.truncate(kLineLength);
    return more ? line.trimmed() + u" …"_s : line;
}

} // namespace

bool listVersions(const SqliteConnection &connection, const QVariant &section, ListOrder order,
                  const std::function<void(const ListedVersion &)> &row, QString *error)
{
    SqliteStatement table(connection, u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                      "name = 'tblNoteHistory'"_s);
    const bool present = table.step();
    if (!table.error().isEmpty()) {
        *error = table.error();
        return false;
    }
    if (!present)
        return true;
    // Only the beginning of each text is read: a listing of long notes holds none of them.
    SqliteStatement select(
        connection, u"SELECT ID, section, saved, substr(ltrim(note, char(32, 9, 10, 13)), 1, %1), "
                    "length(note), note IS NULL, length(ltrim(note, char(32, 9, 10, 13))) > %1 "
                    "FROM tblNoteHistory WHERE ?1 IS NULL OR section = ?1 "
                    "ORDER BY section, ID %2"_s.arg(kStartRead)
                        .arg(order == ListOrder::NewestFirst ? u"DESC"_s : u"ASC"_s));
    select.bind(1, section);
    ListedVersion listed;
    while (select.step()) {
        listed.id = select.column(0).toLongLong();
        listed.section = select.column(1);
        listed.saved = select.column(2).toString();
        listed.firstLine = firstLine(select.column(5).toBool() ? QVariant() : select.column(3),
                                     select.column(6).toBool());
        listed.length = select.column(4).toLongLong();
        row(listed);
    }
    if (select.error().isEmpty())
        return true;
    *error = select.error();
    return false;
}

QString firstLineOf(const QVariant &note)
{
    return firstLine(note, false);
}

QString LocalTimes::operator()(const QString &saved) const
{
    const QDateTime time = QDateTime::fromString(saved, Qt::ISODateWithMs);
    return time.isValid() ? time.toTimeZone(m_zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)
                          : printable(saved);
}
