// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QByteArrayView>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <functional>

// One kept version as a listing shows it, without its whole text.
struct ListedVersion
{
    qint64 id = 0;
    QVariant section;
    QString replaced;  // when it was replaced, in the reader's local time (LocalTimes)
    QString firstLine; // firstLineOf its text
    qint64 length = 0; // characters, when the listing counts them
};

enum class ListOrder { OldestFirst, NewestFirst };
// Counting a text's characters reads all of it; a listing of first lines need not.
enum class NoteLengths { Uncounted, Counted };

// Calls `row` for each version kept of section `section` (tblMain.ID), or of every section when
// it is null, by section and then in `order`, as each is read. A file without tblNoteHistory
// has none.
bool listVersions(const SqliteConnection &connection, const QVariant &section, ListOrder order,
                  NoteLengths lengths, const std::function<void(const ListedVersion &)> &row,
                  QString *error);

// The first line of a note's text as one line of a listing: "(no note)" for none.
QString firstLineOf(const QVariant &note);

// A kept UTC time in the reader's local time, "yyyy-MM-dd HH:mm:ss"; what is no time is shown
// as it is. The zone is looked up once, and its offset again only past one of its transitions,
// so that a long listing converts its times by arithmetic.
class LocalTimes
{
public:
    QString operator()(const QString &saved);
    // The same of a time kept as these UTF-8 bytes.
    QString ofUtf8(QByteArrayView saved);

private:
    int offsetAt(qint64 utcMs);

    QTimeZone m_zone = QTimeZone::systemTimeZone();
    // The offset from UTC, in seconds, from m_fromMs up to m_toMs.
    qint64 m_fromMs = 0;
    qint64 m_toMs = 0;
    int m_offset = 0;
};
