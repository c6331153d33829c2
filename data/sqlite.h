// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

// How long a statement waits for another program's lock before it gives up: short, because
// it waits on the thread that draws the window.
constexpr int kBusyTimeoutMs = 100;

// Owns an open sqlite3 connection.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    // flags as for sqlite3_open_v2; false with `error` on failure.
    bool open(const QString &path, int flags, QString *error);
    // Runs statements that return no rows.
    bool exec(const QString &sql, QString *error);
    sqlite3 *handle() const { return m_db.get(); }
    QString errorMessage() const;
    // True when the file was opened for reading only, whatever was asked for.
    bool isReadOnly() const;
    // What the file's schema object `name` is ("table", "view", "virtual", ...), matched
    // without regard to case; empty when there is none or the schema cannot be read.
    QString objectType(const QString &name) const;
    // True when the file keeps its texts as UTF-8, so that a text's bytes can be read as they
    // are stored.
    bool storesUtf8() const;

private:
    struct Closer
    {
        void operator()(sqlite3 *db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

// Owns one prepared statement; values are bound as parameters, never spliced into the SQL.
class SqliteStatement
{
public:
    SqliteStatement(const SqliteConnection &connection, const QString &sql);
    bool isValid() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    // The extended result code of the failure that error() tells of; SQLITE_OK when none.
    int errorCode() const { return m_errorCode; }

    // 1-based parameter index. A null QVariant binds NULL.
    void bind(int index, const QVariant &value);
    // True while a row is ready; check error() once it returns false.
    bool step();
    QVariant column(int index) const;
    int columnCount() const;
    // The column as stored, without a conversion: whether it is NULL or text, and the bytes of
    // a text (UTF-8, valid only until the next step).
    bool isNull(int index) const;
    bool isText(int index) const;
    QByteArrayView text(int index) const;
    // Ready to bind and step again; the bound values stay.
    void reset();

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *stmt) const;
    };
    const SqliteConnection &m_connection;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
    QString m_error;
    int m_errorCode = 0;
};

// Closes an open blob handle, for std::unique_ptr<sqlite3_blob, SqliteBlobCloser>.
struct SqliteBlobCloser
{
    void operator()(sqlite3_blob *blob) const;
};
