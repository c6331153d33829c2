#include "data/notehistory.h"

#include <QDateTime>

namespace NoteHistory {

bool ensureTable(SqliteConnection &connection, QString *error)
{
    return connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tblNoteHistory (ID INTEGER "
                                          "PRIMARY KEY, section INTEGER, saved TEXT, note TEXT)"),
                           error);
}

bool keep(SqliteConnection &connection, const QVariant &section, const QVariant &note,
          QString *error)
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
    if (!insert.error().isEmpty()) {
        if (error)
            *error = insert.error();
        return false;
    }
    return true;
}

QString keepBoth(const QString &current, const QString &origin, const QString &other)
{
    // Concatenated, not arg(): the origin may be a path holding "%1".
    return current + QStringLiteral("\n\n-------- ") + origin + QStringLiteral(" --------\n")
           + other;
}

} // namespace NoteHistory
