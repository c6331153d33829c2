// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqlite.h"

#include <QByteArray>
#include <QStringDecoder>

#include <sqlite3.h>

namespace {

// Wraps SQLite's C handles in Qt types: a connection that is opened and restricted before use, and
// statements that are prepared, bound, stepped and read back as QVariants or raw bytes. Nothing is
// thrown: open() and exec() return false with a text, while a statement keeps text and code until
// reset() or a later failure replaces them. SQLite holds one current error per connection, so the
// text is fetched right after the failing call. A statement refers to its connection, which must
// outlive it.
QString messageOf(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// A book file comes from anyone: nothing stored in it runs on our writes (a trigger), stands
// for a table (a view), or calls a function with side effects from its schema. Set before the
// first statement, since the schema is read with it.
bool refuseCodeInTheFile(sqlite3 *db)
{
    int now = -1;
    // Each call writes the setting now in force into `now`, so both the return code and the value
    // are checked; the first option that does not take ends the chain with false.
    return sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &now) == SQLITE_OK && now == 0
           && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &now) == SQLITE_OK && now == 0
           && sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &now) == SQLITE_OK && now == 1
           && sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &now) == SQLITE_OK
           && now == 0;
}

} // namespace

void SqliteConnection::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

bool SqliteConnection::open(const QString &path, int flags, QString *error)
{
    // An earlier connection is dropped first, so a failed open leaves this object closed and not
    // on the old file.
    m_db.reset();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // sqlite3_open_v2 hands back a handle even on failure; it owns the error text.
    std::unique_ptr<sqlite3, Closer> owner(db);
    if (rc != SQLITE_OK) {
        if (error)
            *error = messageOf(db);
        return false;
    }
    // From here on result codes come in extended form, which is what step() and bind() store for
    // errorCode().
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!refuseCodeInTheFile(db)) {
        if (error)
            *error = QStringLiteral("this SQLite cannot turn off triggers and views");
        return false;
    }
    // Only a connection that passed every check becomes visible through handle(); on the earlier
    // returns `owner` closes it.
    m_db = std::move(owner);
    return true;
}

bool SqliteConnection::exec(const QString &sql, QString *error)
{
    if (!m_db) {
        if (error)
            *error = QStringLiteral("the database is not open");
        return false;
    }
    char *message = nullptr;
    // Runs all statements in `sql` and stops at the first that fails; those before it keep their
    // effect unless the text or the caller opened a transaction.
    const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error)
            *error = message ? QString::fromUtf8(message) : messageOf(m_db.get());
        // SQLite allocated this text, so SQLite must free it, after the copy above; a null pointer
        // is accepted.
        sqlite3_free(message);
        return false;
    }
    return true;
}

QString SqliteConnection::errorMessage() const
{
    return m_db ? messageOf(m_db.get()) : QStringLiteral("the database is not open");
}

bool SqliteConnection::isReadOnly() const
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name; a closed
    // connection counts as not read-only.
    return m_db && sqlite3_db_readonly(m_db.get(), "main") == 1;
}

QString SqliteConnection::objectType(const QString &name) const
{
    // NOCASE folds only ASCII letters: TBLMAIN finds tblMain, but Ä does not match ä.
    SqliteStatement type(*this, QStringLiteral("SELECT type FROM pragma_table_list WHERE schema = "
                                               "'main' AND name = ?1 COLLATE NOCASE"));
    type.bind(1, name);
    return type.step() ? type.column(0).toString() : QString();
}

bool SqliteConnection::storesUtf8() const
{
    SqliteStatement encoding(*this, QStringLiteral("PRAGMA encoding"));
    return encoding.step() && encoding.column(0).toString() == QLatin1String("UTF-8");
}

void SqliteBlobCloser::operator()(sqlite3_blob *blob) const
{
    sqlite3_blob_close(blob);
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(const SqliteConnection &connection, const QString &sql)
    : m_connection(connection)
{
    if (!connection.handle()) {
        m_error = QStringLiteral("the database is not open");
        m_errorCode = SQLITE_MISUSE;
        return;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in `sql` is compiled. Blank text or a lone comment succeeds with a
    // null statement, so isValid() is false while error() is empty.
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), static_cast<int>(utf8.size()),
                           &stmt, nullptr)
        != SQLITE_OK) {
        m_error = connection.errorMessage();
        m_errorCode = sqlite3_extended_errcode(connection.handle());
        sqlite3_finalize(stmt);
        return;
    }
    m_stmt.reset(stmt);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    sqlite3_stmt *stmt = m_stmt.get();
    int rc = SQLITE_OK;
    // In Qt 6 a variant holding a null QString is not itself null, so it goes on to the text
    // branch and binds as '' instead of NULL.
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` ends with this block. The
            // explicit length keeps text after an embedded NUL.
            rc = sqlite3_bind_text64(stmt, index, utf8.constData(),
                                     static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        m_error = m_connection.errorMessage();
        m_errorCode = rc;
    }
}

bool SqliteStatement::step()
{
    if (!m_stmt)
        return false;
    // False means either the end of the rows or a failure, and only a failure touches the error
    // fields. An error left by bind() therefore survives a successful step.
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_error = m_connection.errorMessage();
        m_errorCode = rc;
    }
    return false;
}

QVariant SqliteStatement::column(int index) const
{
    if (!m_stmt)
        return {};
    sqlite3_stmt *stmt = m_stmt.get();
    // The type is asked before any value is fetched, because a fetch in another type may convert
    // the column in place.
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, index);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
        // QString::fromUtf8 would drop a leading byte-order mark; a stored text keeps it.
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        // The bytes are decoded into a QString of its own, so the result outlives the next step,
        // unlike the view text() gives.
        return QString(decode(QByteArrayView(text, sqlite3_column_bytes(stmt, index))));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, index));
        return QByteArray(data, sqlite3_column_bytes(stmt, index));
    }
    default:
        return {};
    }
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt.get()) : 0;
}

bool SqliteStatement::isNull(int index) const
{
    return !m_stmt || sqlite3_column_type(m_stmt.get(), index) == SQLITE_NULL;
}

bool SqliteStatement::isText(int index) const
{
    return m_stmt && sqlite3_column_type(m_stmt.get(), index) == SQLITE_TEXT;
}

QByteArrayView SqliteStatement::text(int index) const
{
    if (!m_stmt)
        return {};
    // The text pointer is fetched before the length, so that the length counts UTF-8 bytes. Ask
    // isText() first: on a number this call converts the value, and its type can no longer be
    // relied on.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), index));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt.get(), index));
}

void SqliteStatement::reset()
{
    // The return code is ignored because it only repeats the failure of the last step, which
    // step() has already stored.
    if (m_stmt)
        sqlite3_reset(m_stmt.get());
    m_error.clear();
    m_errorCode = 0;
}
