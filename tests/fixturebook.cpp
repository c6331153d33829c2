// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fixturebook.h"

#include "app/fixedtables.h"
#include "data/sqlite.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace {

// Builds SQLite book files for tests and looks into them again. Each function that touches a
// database opens a connection of its own from a path, so the calls share nothing but the file.
// writeFixtureBook comes first, since the functions that read or update tblMain expect it to
// exist. checkOnTblMain merely returns SQL text, to be run with executeSql. Errors in
// writeFixtureBook go through fail, which marks the running test as failed and hands back false to
// return.
bool fail(const QString &what, const QString &error)
{
    QTest::qFail(qPrintable(QStringLiteral("fixture book: %1: %2").arg(what, error)), __FILE__,
                 __LINE__);
    return false;
}

} // namespace

bool writeFixtureBook(const QString &path, const QList<FixtureSection> &sections)
{
    QFile old(path);
    // The table is created without IF NOT EXISTS, so a book left by an earlier call would make
    // that fail.
    if (old.exists() && !old.remove())
        return fail(QStringLiteral("cannot remove %1").arg(path), old.errorString());
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error))
        return fail(QStringLiteral("cannot create %1").arg(path), error);
    // BEGIN opens a transaction that lasts until the COMMIT below, so a return in between leaves
    // no rows committed.
    if (!connection.exec(QStringLiteral("BEGIN; CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, "
                                        "page INTEGER, roman TEXT, body TEXT, note TEXT)"),
                         &error))
        return fail(QStringLiteral("cannot create tblMain"), error);
    for (const FixtureSection &section : sections) {
        SqliteStatement insert(connection, QStringLiteral("INSERT INTO tblMain (ID, page, roman, "
                                                          "body, note) VALUES (?, ?, ?, ?, ?)"));
        const QVariant values[] = {section.id, section.page, section.roman, section.body,
                                   section.note};
        // SQLite numbers parameters from 1, the array from 0: values[0], the ID, goes to parameter
        // 1.
        for (int i = 0; i < 5; ++i)
            insert.bind(i + 1, values[i]);
        // An INSERT yields no row, so the result of step() does not tell success; error() does.
        insert.step();
        if (!insert.error().isEmpty())
            return fail(QStringLiteral("cannot insert section %1").arg(section.id.toString()),
                        insert.error());
    }
    if (!connection.exec(QStringLiteral("COMMIT"), &error))
        return fail(QStringLiteral("cannot commit"), error);
    return true;
}

QList<FixtureSection> plainSections(int count)
{
    QList<FixtureSection> sections;
    // A count of 2 gives IDs 1 and 2 on pages 12 and 14; a count of 0 gives an empty list.
    for (int id = 1; id <= count; ++id)
        sections.append({id, 10 + 2 * id, romanNumeral(id),
                         QStringLiteral("Body of section %1.").arg(id), QString()});
    return sections;
}

QVariant storedNote(const QString &path, qint64 id)
{
    SqliteConnection connection;
    QString error;
    // Opening read-only does not create a missing file; that case gives an invalid QVariant, as a
    // missing ID does.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return {};
    SqliteStatement select(connection, QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
    select.bind(1, id);
    return select.step() ? select.column(0) : QVariant();
}

bool executeSql(const QString &path, const QString &sql)
{
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)
        || !connection.exec(sql, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString checkOnTblMain(const QString &condition, const QString &name)
{
    // The leading comma continues the column list: condition "page > 0" and name "p" give ,
    // CONSTRAINT "p" CHECK (page > 0).
    const QString check = condition.isEmpty()
                              ? QString()
                              : QStringLiteral(", CONSTRAINT \"") + name
                                    + QStringLiteral("\" CHECK (") + condition + u')';
    // SQLite cannot add a CHECK to an existing table, so the rows move to a new one that takes
    // over the name.
    return QStringLiteral("BEGIN; CREATE TABLE checked (ID INTEGER PRIMARY KEY, page INTEGER, "
                          "roman TEXT, body TEXT, note TEXT")
           + check
           + QStringLiteral("); INSERT INTO checked SELECT ID, page, roman, body, note FROM "
                            "tblMain; DROP TABLE tblMain; ALTER TABLE checked RENAME TO tblMain; "
                            "COMMIT");
}

bool writableAtOnce(const QString &path, QString *error)
{
    SqliteConnection other;
    if (!other.open(path, SQLITE_OPEN_READWRITE, error))
        return false;
    // With no busy timeout, a lock held elsewhere fails the UPDATE immediately.
    sqlite3_busy_timeout(other.handle(), 0);
    // Setting the note to itself needs the write lock but leaves the content as it was.
    return other.exec(QStringLiteral("UPDATE tblMain SET note = note WHERE ID = 1"), error);
}
