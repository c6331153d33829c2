#include "data/bookdatabase.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace {

const QStringList kFields = {QStringLiteral("ID"), QStringLiteral("page"), QStringLiteral("roman"),
                             QStringLiteral("body"), QStringLiteral("note")};

const QString kSelectAll =
    QStringLiteral("SELECT rowid, ID, page, roman, body, note FROM tblMain ORDER BY ID, rowid");

// The reader's words for why the file could not be read as a book.
QString readFailure(int code, const QString &message)
{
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

// Names what keeps the file from serving as the book, or an empty text when it can.
QString checkBook(const SqliteConnection &connection)
{
    // Reading the schema is the first access to the file: a foreign, damaged, encrypted or
    // locked file fails here.
    SqliteStatement schema(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!schema.step())
        return readFailure(schema.errorCode(), schema.error());

    SqliteStatement columns(connection,
                            QStringLiteral("SELECT name FROM pragma_table_info('tblMain')"));
    QStringList present;
    while (columns.step())
        present.append(columns.column(0).toString());
    if (!columns.error().isEmpty())
        return readFailure(columns.errorCode(), columns.error());
    if (present.isEmpty())
        return QStringLiteral("it has no table tblMain");
    for (const QString &field : kFields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            return QStringLiteral("the table tblMain has no field %1").arg(field);
    }

    SqliteStatement select(connection, kSelectAll);
    if (!select.isValid())
        return QStringLiteral("the table tblMain cannot be read (%1)").arg(select.error());
    SqliteStatement count(connection, QStringLiteral("SELECT count(*) FROM tblMain"));
    if (!count.step())
        return readFailure(count.errorCode(), count.error());
    if (count.column(0).toLongLong() == 0)
        return QStringLiteral("it holds no sections");
    return {};
}

// Writing needs the file and, for the journal, its folder.
bool folderIsWritable(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

} // namespace

BookDatabase::BookDatabase(QString path, SqliteConnection connection)
    : m_path(std::move(path))
    , m_connection(std::move(connection))
{}

std::unique_ptr<BookDatabase> BookDatabase::open(const QString &path, QString *error)
{
    SqliteConnection connection;
    QString reason;
    // Without SQLITE_OPEN_CREATE a wrong name fails instead of leaving an empty file behind.
    if (!connection.open(path, SQLITE_OPEN_READWRITE, &reason)) {
        if (error)
            *error = QStringLiteral("it cannot be opened (%1)").arg(reason);
        return nullptr;
    }
    // A committed note survives a power cut: a rollback journal leaves no -wal/-shm files in
    // the reader's folder, and EXTRA also syncs the folder once the journal is deleted. A
    // book that cannot switch (read-only, or held by another program) keeps its own mode.
    connection.exec(QStringLiteral("PRAGMA synchronous = EXTRA"), nullptr);
    reason = checkBook(connection);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return nullptr;
    }
    connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), nullptr);
    return std::unique_ptr<BookDatabase>(
        new BookDatabase(QFileInfo(path).absoluteFilePath(), std::move(connection)));
}

bool BookDatabase::readAll(std::vector<BookRow> &rows, QString *error) const
{
    SqliteStatement select(m_connection, kSelectAll);
    std::vector<BookRow> read;
    while (select.step()) {
        read.push_back({select.column(0).toLongLong(), select.column(1), select.column(2),
                        select.column(3), select.column(4), select.column(5)});
    }
    if (!select.error().isEmpty()) {
        if (error)
            *error = select.error();
        return false;
    }
    rows = std::move(read);
    return true;
}

bool BookDatabase::isReadOnly() const
{
    return m_connection.isReadOnly() || !folderIsWritable(m_path);
}

bool BookDatabase::writeNote(qint64 rowid, const QString &note, QString *error)
{
    // A file opened read-only stays so: the next write tries a fresh connection, which the
    // file may accept by now.
    if (m_connection.isReadOnly()) {
        SqliteConnection fresh;
        if (fresh.open(m_path, SQLITE_OPEN_READWRITE, nullptr) && !fresh.isReadOnly())
            m_connection = std::move(fresh);
    }
    SqliteStatement update(m_connection,
                           QStringLiteral("UPDATE tblMain SET note = ? WHERE rowid = ?"));
    update.bind(1, note);
    update.bind(2, rowid);
    update.step();
    if (!update.error().isEmpty()) {
        if (error)
            *error = update.error();
        return false;
    }
    if (sqlite3_changes(m_connection.handle()) == 0) {
        if (error)
            *error = QStringLiteral("its section is no longer in the file");
        return false;
    }
    return true;
}
