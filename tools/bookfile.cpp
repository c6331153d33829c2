// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookfile.h"

#include "data/sqlite.h"
#include "tools/newfile.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Writes book sections into a new SQLite file. writeBookFile gives createNewFile a callback, which
// fills the temporary path through insertSections and words a failure with the final path.
// insertSections opens the database without the create flag, so the temporary file must already
// exist. Its BEGIN follows the CREATE TABLE, and COMMIT comes after the last section, so an early
// return leaves the rows uncommitted.
bool insertSections(const QString &path, const QList<BookSection> &sections, QString *error)
{
    SqliteConnection db;
    if (!db.open(path, SQLITE_OPEN_READWRITE, error))
        return false;
    if (!db.exec(u"CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, "
                 "body TEXT, note TEXT); BEGIN"_s,
                 error))
        return false;
    for (const BookSection &section : sections) {
        SqliteStatement insert(
            db, u"INSERT INTO tblMain (ID, page, roman, body, note) VALUES (?, ?, ?, ?, ?)"_s);
        insert.bind(1, section.id);
        insert.bind(2, section.page);
        insert.bind(3, section.roman);
        insert.bind(4, section.body);
        insert.bind(5, section.note);
        // Only a prepared statement is stepped; the single check that follows catches an error
        // from preparing as well as one from the insert.
        if (insert.isValid())
            insert.step();
        if (!insert.error().isEmpty()) {
            *error = insert.error();
            return false;
        }
    }
    return db.exec(u"COMMIT"_s, error);
}

} // namespace

bool writeBookFile(const QString &path, const QList<BookSection> &sections, QString *error,
                   std::optional<QFileDevice::Permissions> permissions)
{
    return createNewFile(
        path,
        [&](const QString &temporaryPath, QString *reason) {
            if (insertSections(temporaryPath, sections, reason))
                return true;
            *reason = u"Cannot write the book file %1: %2"_s.arg(path, *reason);
            return false;
        },
        error, permissions);
}
