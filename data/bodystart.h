#pragma once

#include <QString>

#include <optional>

class SqliteConnection;

// The start of a record's body as the headers index shows it: the leading spaces and at least
// `units` characters after them, ending on a character that is not a space so that trimming
// gives what trimming the whole body would. Reads only the first bytes of a long body.
// Nothing when the start cannot be read that way (a NULL or non-text body, a file kept in
// UTF-16, a body that begins with long blanks): the caller reads the whole body then.
std::optional<QString> readBodyStart(const SqliteConnection &connection, qint64 rowid, int units);
