// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookcheck.h"

#include "data/sqlite.h"

#include <sqlite3.h>

// Turns a SQLite failure or an unsuitable tblMain into a phrase for the reader, where an empty
// text means no objection. The table check looks at the kind of object first, then at its columns,
// and words a failed query through the same code-to-phrase mapping.
QString readFailure(int code, const QString &message)
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds it locked (%1)").arg(message);
    case SQLITE_READONLY:
        return QStringLiteral("it is on a medium that cannot be written, and an unfinished "
                              "change in it cannot be undone there (%1)")
            .arg(message);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return QStringLiteral("it cannot be opened (%1)").arg(message);
    case SQLITE_CORRUPT:
        return QStringLiteral("it is damaged (%1)").arg(message);
    default:
        return QStringLiteral("it is not a book database (%1)").arg(message);
    }
}

QString tblMainKindProblem(const SqliteConnection &connection)
{
    // A tblMain that only stands for a table would run its own statements on every read.
    const QString type = connection.objectType(QStringLiteral("tblMain"));
    // An absent tblMain passes here; tblMainProblem reports it from the empty column list.
    if (type.isEmpty() || type == QLatin1String("table"))
        return {};
    return QStringLiteral("its tblMain is a %1, and Orsavine reads a book only from a plain table")
        .arg(type == QLatin1String("virtual") ? QStringLiteral("virtual table") : type);
}

QString tblMainProblem(const SqliteConnection &connection, const QStringList &fields)
{
    // A view has columns too, so the field check alone would accept it.
    const QString kind = tblMainKindProblem(connection);
    if (!kind.isEmpty())
        return kind;
    SqliteStatement columns(connection,
                            QStringLiteral("SELECT name FROM pragma_table_info('tblMain')"));
    QStringList present;
    while (columns.step())
        present.append(columns.column(0).toString());
    // The loop ends alike on an error and after the last row, so an error must be ruled out before
    // an empty list can mean a missing table.
    if (!columns.error().isEmpty())
        return readFailure(columns.errorCode(), columns.error());
    if (present.isEmpty())
        return QStringLiteral("it has no table tblMain");
    for (const QString &field : fields) {
        // Further columns do no harm, and a column "id" serves for "ID".
        if (!present.contains(field, Qt::CaseInsensitive))
            return QStringLiteral("the table tblMain has no field %1").arg(field);
    }
    return {};
}
