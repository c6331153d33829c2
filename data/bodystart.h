// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>

class SqliteConnection;
class SqliteStatement;
struct sqlite3;

// The start of a record's body as the headers index shows it: the leading spaces and at least
// `units` characters after them, ending on a character that is not a space so that trimming
// gives what trimming the whole body would. Reads only the first bytes of a long body.
// Nothing when the start cannot be read that way (a NULL or non-text body, a file kept in
// UTF-16, a body that begins with long blanks): the caller reads the whole body then.
// Keeps its statement for the next record while the connection stays the same.
class BodyStarts
{
public:
    BodyStarts();
    ~BodyStarts();
    std::optional<QString> read(const SqliteConnection &connection, qint64 rowid, int units);

private:
    sqlite3 *m_handle = nullptr;
    bool m_utf8 = false;
    std::unique_ptr<SqliteStatement> m_type;
};
