// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notehistorylist.h"

#include "data/notehistory.h"
#include "data/notesbook.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Turns kept versions into rows of a listing, each with a local time, a shortened first line and,
// on request, a character count. listVersions passes each row on as soon as it is read. Values
// stored as text are handled as UTF-8 bytes, so that a long note need not be decoded whole and a
// time in the usual form needs no date parsing; other values go through QVariant. One LocalTimes
// serves the whole listing and remembers the last zone offset together with the span it holds for.
constexpr qsizetype kLineLength = 60;
// How much of a text, past its leading blanks, is decoded to find its first line in; the rest
// only when that beginning cannot tell.
constexpr qsizetype kStartBytes = 1024;

// The first line of `text` as listed, or nothing when `text` is only the beginning of the note
// (not `whole`) and what follows could change the line.
std::optional<QString> firstLine(QStringView text, bool whole)
{
    // Blank lines in front are skipped too, so the line listed is the first with something in it.
    // When `whole` is true there is always a result, which lets callers dereference it unchecked.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    if (start == text.size())
        return whole ? std::optional(u"(no note)"_s) : std::nullopt;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    qsizetype after = end;
    while (after < text.size() && text[after].isSpace())
        ++after;
    QString line = printable(text.sliced(start, end - start).toString()).trimmed();
    // Blanks after the line do not count as more: a whole "Milk\n\n" is listed as "Milk", but
    // "Milk\nEggs" as "Milk …".
    const bool more = after < text.size() || line.size() > kLineLength;
    if (!more && !whole)
        return std::nullopt;
    line.truncate(kLineLength);
    return more ? line.trimmed() + u" …"_s : line;
}

QStringDecoder storedText()
{
    // As SqliteStatement::column reads a text: a leading byte-order mark is kept.
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
}

// firstLineOf a stored text, from its UTF-8 bytes: a long note is decoded only as far as needed.
QString firstLineOfText(QByteArrayView utf8)
{
    // These ASCII bytes never occur inside a longer UTF-8 character, so they can be skipped
    // undecoded. Other Unicode blanks are left to firstLine.
    qsizetype from = 0;
    while (from < utf8.size() && (utf8[from] == ' ' || (utf8[from] >= '\t' && utf8[from] <= '\r')))
        ++from;
    QStringDecoder decode = storedText();
    if (utf8.size() - from > kStartBytes) {
        if (const std::optional<QString> line =
                firstLine(QString(decode(utf8.sliced(from, kStartBytes))), false))
            return *line;
        // The first piece may have ended inside a character, whose bytes the decoder holds back;
        // they must be dropped before decoding starts again from the beginning.
        decode.resetState();
    }
    return *firstLine(QString(decode(utf8.sliced(from))), true);
}

} // namespace

bool listVersions(const SqliteConnection &connection, const QVariant &section, ListOrder order,
                  NoteLengths lengths, const std::function<void(const ListedVersion &)> &row,
                  QString *error)
{
    bool present = false;
    if (!NoteHistory::hasTable(connection, present, error))
        return false;
    if (!present)
        return true;
    // One section's versions are a lookup in the index; a condition that also admits every
    // section would scan all of it.
    SqliteStatement select(
        connection,
        u"SELECT ID, section, saved, note%1 FROM tblNoteHistory %2ORDER BY section, ID %3"_s.arg(
            lengths == NoteLengths::Counted ? u", length(note)"_s : QString(),
            section.isNull() ? QString() : u"WHERE section = ? "_s,
            order == ListOrder::NewestFirst ? u"DESC"_s : u"ASC"_s));
    // The condition, and with it the placeholder, is in the query only when a section is given.
    if (!section.isNull())
        select.bind(1, section);
    LocalTimes localTime;
    // Reused for each row, so `row` must copy whatever it wants to keep beyond its call.
    ListedVersion listed;
    while (select.step()) {
        listed.id = select.column(0).toLongLong();
        listed.section = select.column(1);
        listed.replaced = select.isText(2) ? localTime.ofUtf8(select.text(2))
                                           : localTime(select.column(2).toString());
        listed.firstLine =
            select.isText(3) ? firstLineOfText(select.text(3)) : firstLineOf(select.column(3));
        if (lengths == NoteLengths::Counted)
            listed.length = select.column(4).toLongLong();
        row(listed);
    }
    // Rows read before a failure have already been passed to `row`, so false does not mean that
    // nothing was listed.
    if (select.error().isEmpty())
        return true;
    *error = select.error();
    return false;
}

QString firstLineOf(const QVariant &note)
{
    return note.isNull() ? u"(no note)"_s : *firstLine(note.toString(), true);
}

QString LocalTimes::operator()(const QString &saved)
{
    return ofUtf8(saved.toUtf8());
}

QString LocalTimes::ofUtf8(QByteArrayView saved)
{
    // As keep() writes it: "2026-12-25T19:07:57.123Z".
    const auto digits = [&saved](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (saved[i] < '0' || saved[i] > '9')
                return -1;
            value = value * 10 + (saved[i] - '0');
        }
        return value;
    };
    // The size is checked first because `digits` and these comparisons index the bytes without
    // checks of their own.
    const bool layout = saved.size() == 24 && saved[4] == '-' && saved[7] == '-' && saved[10] == 'T'
                        && saved[13] == ':' && saved[16] == ':' && saved[19] == '.'
                        && saved[23] == 'Z';
    const QDate date = layout ? QDate(digits(0, 4), digits(5, 2), digits(8, 2)) : QDate();
    const int hour = layout ? digits(11, 2) : -1;
    const int minute = layout ? digits(14, 2) : -1;
    const int second = layout ? digits(17, 2) : -1;
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59 || digits(20, 3) < 0) {
        // Any other form takes the longer way through QDateTime, for instance a time without
        // milliseconds, which has 20 bytes instead of 24.
        const QString text = storedText()(saved);
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? time.toTimeZone(m_zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)
                              : printable(text);
    }
    constexpr qint64 kDay = 24 * 60 * 60;
    constexpr qint64 kUnixDay = 2440588; // the Julian day of 1970-01-01
    const qint64 utc = (date.toJulianDay() - kUnixDay) * kDay + hour * 3600 + minute * 60 + second;
    // For 2026-12-25T19:07:57.123Z, day 20812 since 1970, the time of day is 68877 seconds. An
    // offset of 21600 makes that 90477, which is past midnight: day 20813 and 4077 seconds, shown
    // as 2026-12-26 01:07:57.
    const qint64 local = utc + offsetAt(utc * 1000 + digits(20, 3));
    // Rounds down, where plain division would round towards zero: a local time of -1 gives day -1
    // and second 86399, the last of 1969.
    const qint64 days = local >= 0 ? local / kDay : -((-local + kDay - 1) / kDay);
    const qint64 inDay = local - days * kDay;
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(days + kUnixDay).getDate(&year, &month, &day);
    // The offset can carry a time at the end of 9999 into a fifth digit, which the fixed layout
    // below has no room for.
    if (year < 0 || year > 9999)
        return QDateTime::fromString(QString::fromLatin1(saved), Qt::ISODateWithMs)
            .toTimeZone(m_zone)
            .toString(u"yyyy-MM-dd HH:mm:ss"_s);
    char text[] = "0000-00-00 00:00:00";
    // Fills `width` places from the right, with zeros in front, and leaves the separators of the
    // template alone.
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
    // The span includes its start but not its end. It is empty at first, so the first call asks
    // the zone.
    if (utcMs >= m_fromMs && utcMs < m_toMs)
        return m_offset;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC);
    m_offset = m_zone.offsetFromUtc(at);
    const QTimeZone::OffsetData next = m_zone.nextTransition(at);
    // previousTransition looks strictly before the time it is given; the extra millisecond lets a
    // transition exactly at `at` count as the start of its own span.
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
