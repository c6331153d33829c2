// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notehistorylist.h"

#include "data/notehistory.h"
#include "data/notesbook.h"

#include <QDate>
#include <QDateTime>

#include <limits>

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
    bool present = false;
    if (!NoteHistory::hasTable(connection, present, error))
        return false;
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

QString LocalTimes::operator()(const QString &saved)
{
    // As keep() writes it: "2026-12-25T19:07:57.123Z".
    const auto digits = [&saved](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (!saved[i].isDigit())
                return -1;
            value = value * 10 + saved[i].digitValue();
        }
        return value;
    };
    const bool layout = saved.size() == 24 && saved[4] == u'-' && saved[7] == u'-'
                        && saved[10] == u'T' && saved[13] == u':' && saved[16] == u':'
                        && saved[19] == u'.' && saved[23] == u'Z';
    const QDate date = layout ? QDate(digits(0, 4), digits(5, 2), digits(8, 2)) : QDate();
    const int hour = layout ? digits(11, 2) : -1;
    const int minute = layout ? digits(14, 2) : -1;
    const int second = layout ? digits(17, 2) : -1;
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59 || digits(20, 3) < 0) {
        const QDateTime time = QDateTime::fromString(saved, Qt::ISODateWithMs);
        return time.isValid() ? time.toTimeZone(m_zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)
                              : printable(saved);
    }
    constexpr qint64 kDay = 24 * 60 * 60;
    constexpr qint64 kUnixDay = 2440588; // the Julian day of 1970-01-01
    const qint64 utc = (date.toJulianDay() - kUnixDay) * kDay + hour * 3600 + minute * 60 + second;
    const qint64 local = utc + offsetAt(utc * 1000 + digits(20, 3));
    const qint64 days = local >= 0 ? local / kDay : -((-local + kDay - 1) / kDay);
    const qint64 inDay = local - days * kDay;
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(days + kUnixDay).getDate(&year, &month, &day);
    if (year < 0 || year > 9999)
        return QDateTime::fromString(saved, Qt::ISODateWithMs)
            .toTimeZone(m_zone)
            .toString(u"yyyy-MM-dd HH:mm:ss"_s);
    char text[] = "0000-00-00 00:00:00";
    const auto put = [&text](int at, qint64 value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, inDay / 3600, 2);
    put(14, inDay / 60 % 60, 2);
    put(17, inDay % 60, 2);
    return QString::fromLatin1(text, 19);
}

int LocalTimes::offsetAt(qint64 utcMs)
{
    if (utcMs >= m_fromMs && utcMs < m_toMs)
        return m_offset;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC);
    m_offset = m_zone.offsetFromUtc(at);
    const QTimeZone::OffsetData next = m_zone.nextTransition(at);
    const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addMSecs(1));
    m_fromMs = previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch()
                                        : std::numeric_limits<qint64>::min();
    m_toMs =
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    // A zone that cannot tell its transitions is asked at every time.
    if (!m_zone.hasTransitions())
        m_toMs = m_fromMs = utcMs;
    return m_offset;
}
