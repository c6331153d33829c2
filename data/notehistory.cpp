// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notehistory.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

namespace NoteHistory {

namespace {

const QString kMarkStart = QStringLiteral("\n\n-------- ");
const QString kMarkEnd = QStringLiteral(" --------\n");

bool failed(const SqliteStatement &statement, QString *error)
{
    if (statement.error().isEmpty())
        return false;
    if (error)
        *error = statement.error();
    return true;
}

bool hasTable(const SqliteConnection &connection, bool &present, QString *error)
{
    SqliteStatement table(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                     "'table' AND name = 'tblNoteHistory'"));
    present = table.step();
    return !failed(table, error);
}

} // namespace

bool ensureTable(SqliteConnection &connection, QString *error)
{
    return connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tblNoteHistory (ID INTEGER "
                                          "PRIMARY KEY, section INTEGER, saved TEXT, note TEXT)"),
                           error);
}

bool keep(SqliteConnection &connection, const QVariant &section, const QVariant &note,
          QString *error, qint64 *keptAs)
{
    if (!ensureTable(connection, error))
        return false;
    SqliteStatement insert(connection,
                           QStringLiteral("INSERT INTO tblNoteHistory (section, saved, note) "
                                          "VALUES (?, ?, ?)"));
    insert.bind(1, section);
    insert.bind(2, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    insert.bind(3, note);
    insert.step();
    if (failed(insert, error))
        return false;
    if (keptAs)
        *keptAs = sqlite3_last_insert_rowid(connection.handle());
    return true;
}

bool versions(const SqliteConnection &connection, const QVariant &section,
              std::vector<Version> &found, QString *error)
{
    found.clear();
    bool present = false;
    if (!hasTable(connection, present, error))
        return false;
    if (!present)
        return true;
    SqliteStatement select(connection,
                           QStringLiteral("SELECT ID, section, saved, note FROM tblNoteHistory "
                                          "WHERE ?1 IS NULL OR section = ?1 ORDER BY section, ID"));
    select.bind(1, section);
    while (select.step()) {
        found.push_back({select.column(0).toLongLong(), select.column(1),
                         select.column(2).toString(), select.column(3)});
    }
    return !failed(select, error);
}

bool version(const SqliteConnection &connection, const QVariant &section, qint64 id, Version &kept,
             bool &found, QString *error)
{
    found = false;
    bool present = false;
    if (!hasTable(connection, present, error))
        return false;
    if (!present)
        return true;
    SqliteStatement select(connection,
                           QStringLiteral("SELECT ID, section, saved, note FROM tblNoteHistory "
                                          "WHERE ID = ? AND section = ?"));
    select.bind(1, id);
    select.bind(2, section);
    found = select.step();
    if (found) {
        kept = {select.column(0).toLongLong(), select.column(1), select.column(2).toString(),
                select.column(3)};
    }
    return !failed(select, error);
}

bool isNoNote(const QVariant &note)
{
    return note.isNull() || note.toString().trimmed().isEmpty();
}

QString keepBoth(const QString &current, const QString &origin, const QString &other)
{
    // The mark is one line, whatever the origin holds, so that keptTexts finds it again.
    QString line = origin;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Concatenated, not arg(): the origin may be a path holding "%1".
    return current + kMarkStart + line + kMarkEnd + other;
}

QList<KeptText> keptTexts(const QString &note)
{
    static const QRegularExpression mark(QRegularExpression::escape(kMarkStart)
                                         + QStringLiteral("([^\n]*)")
                                         + QRegularExpression::escape(kMarkEnd));
    QList<KeptText> texts;
    QString origin;
    qsizetype start = 0;
    for (const QRegularExpressionMatch &found : mark.globalMatch(note)) {
        texts.append({origin, note.mid(start, found.capturedStart() - start)});
        origin = found.captured(1);
        start = found.capturedEnd();
    }
    texts.append({origin, note.mid(start)});
    return texts;
}

} // namespace NoteHistory
