// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookscan.h"

#include "data/bookdatabase.h"
#include "data/foldedsearch.h"
#include "data/sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// Searches the bodies and notes of records for case-folded text. The constructor first drops the
// shared cache if it no longer fits the database; contains() then folds the needle and asks body()
// for the folded bytes. Those come from the cache, else from a piecewise blob read, else from a
// SELECT of the whole value. Notes take a similar path but are read afresh each time. The first
// failed read sets m_error, after which only cached bodies can still match.
constexpr int kPieceBytes = 64 * 1024;

} // namespace

BodyScan::BodyScan(FoldedBodies &cache, const BookDatabase &database)
    : m_cache(cache)
    , m_database(database)
{
    // Bodies change only when another connection writes; this one writes notes alone.
    const SqliteConnection &connection = database.connection();
    SqliteStatement version(connection, QStringLiteral("PRAGMA data_version"));
    const qint64 now = version.step() ? version.column(0).toLongLong() : -1;
    // A version that could not be read is -1, the same as a new cache's, so it has to clear the
    // cache explicitly instead of passing as unchanged.
    if (cache.m_connection != connection.handle() || cache.m_version != now || now < 0) {
        cache.m_bodies.clear();
        cache.m_connection = connection.handle();
        cache.m_version = now;
    }
}

BodyScan::~BodyScan() = default;

const QByteArray *BodyScan::body(qint64 rowid)
{
    const auto cached = m_cache.m_bodies.constFind(rowid);
    // Looked up before the error check, so bodies already folded still answer after a failed read.
    if (cached != m_cache.m_bodies.cend())
        return cached->has_value() ? &**cached : nullptr;
    if (!m_error.isEmpty())
        return nullptr;
    // The type alone, without reading the value.
    bool present = false;
    if (!lookUp(m_type, QStringLiteral("SELECT typeof(body) FROM tblMain WHERE rowid = ?"), rowid,
                present))
        return nullptr;
    const QString type = present ? m_type->column(0).toString() : QString();
    std::optional<QByteArray> folded;
    if (present && type != QLatin1String("null")) {
        folded.emplace();
        // A false result without an error means the blob route does not suit this value; whatever
        // it had already folded is overwritten below.
        if (!(type == QLatin1String("text") && storedAsUtf8() && foldFromBlob(rowid, *folded))) {
            // Leaves before the insert, so a body that could not be read is not remembered as
            // NULL.
            if (!m_error.isEmpty())
                return nullptr;
            // Anything but valid UTF-8 text is folded as the reader is shown it.
            bool read = false;
            if (!lookUp(m_select, QStringLiteral("SELECT body FROM tblMain WHERE rowid = ?"), rowid,
                        read))
                return nullptr;
            *folded = foldedUtf8(read ? m_select->column(0).toString() : QString());
        }
    }
    // The returned pointer reaches into the hash, so use it before asking for another body: an
    // insert may move the entries.
    const auto stored = m_cache.m_bodies.insert(rowid, std::move(folded));
    return stored->has_value() ? &**stored : nullptr;
}

bool BodyScan::lookUp(std::unique_ptr<SqliteStatement> &statement, const QString &sql, qint64 rowid,
                      bool &present)
{
    // The statement is left on its row for the caller to read columns from, and is reset only at
    // its next use. A missing record is no failure: the result is true with `present` false.
    if (!statement)
        statement = std::make_unique<SqliteStatement>(m_database.connection(), sql);
    else
        statement->reset();
    statement->bind(1, rowid);
    present = statement->step();
    if (statement->error().isEmpty())
        return true;
    m_error = statement->error();
    return false;
}

bool BodyScan::storedAsUtf8()
{
    // Asked only when a body has to be read: a warm search reads none.
    if (!m_utf8)
        m_utf8 = m_database.connection().storesUtf8();
    return *m_utf8;
}

bool BodyScan::foldFromBlob(qint64 rowid, QByteArray &folded)
{
    sqlite3 *db = m_database.connection().handle();
    int rc = SQLITE_OK;
    if (m_blob) {
        // Moves the open handle to another row, which is cheaper than opening a new one.
        rc = sqlite3_blob_reopen(m_blob.get(), rowid);
    } else {
        sqlite3_blob *opened = nullptr;
        rc = sqlite3_blob_open(db, "main", "tblMain", "body", rowid, 0, &opened);
        m_blob.reset(opened);
    }
    if (rc != SQLITE_OK) {
        // A lock or a damaged page is an error; anything else is read as a whole value.
        m_blob.reset();
        // The low byte is the primary code: the extended code 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
        // SQLITE_BUSY.
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED
            || (rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_CORRUPT)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    const int size = sqlite3_blob_bytes(m_blob.get());
    folded.reserve(size);
    // Room for a full piece behind the carried start of a character, which is at most 3 bytes.
    m_piece.resize(kPieceBytes + 4);
    qsizetype carried = 0;
    // A three-byte character starting at byte 65535 has one byte in the first piece: that byte
    // moves to the front of the buffer and the next read lands right behind it.
    for (int offset = 0; offset < size;) {
        const int length = std::min(kPieceBytes, size - offset);
        if (sqlite3_blob_read(m_blob.get(), m_piece.data() + carried, length, offset)
            != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        // Advanced before folding, so that offset == size marks the last piece, where a cut
        // character is invalid and no longer carried.
        offset += length;
        const qsizetype available = carried + length;
        const qsizetype used =
            foldUtf8Piece(QByteArrayView(m_piece.constData(), available), folded, offset == size);
        if (used < 0)
            return false;
        // A character cut between two pieces begins the next one.
        carried = available - used;
        std::memmove(m_piece.data(), m_piece.constData() + used, size_t(carried));
    }
    // An empty body skips the loop and counts as folded.
    return carried == 0;
}

const std::optional<QByteArray> &BodyScan::needle(const QString &text)
{
    // The flag is needed because m_text starts out empty: without it a first search for an empty
    // text would look already folded and find no needle.
    if (!m_hasNeedle || text != m_text) {
        m_text = text;
        m_needle = foldedNeedle(text);
        m_hasNeedle = true;
    }
    return m_needle;
}

bool BodyScan::contains(qint64 rowid, const QString &text)
{
    const std::optional<QByteArray> &folded = needle(text);
    // Text with a lone surrogate has no needle, so no body is read for it.
    if (!folded)
        return false;
    const QByteArray *body = this->body(rowid);
    return body && foldedContainsUtf8(*body, *folded);
}

bool BodyScan::noteContains(qint64 rowid, const QString &text)
{
    const std::optional<QByteArray> &folded = needle(text);
    bool present = false;
    // The order matters: nothing is read for an impossible needle or after an error, and isNull()
    // is asked only once a row is there.
    if (!folded || !m_error.isEmpty()
        || !lookUp(m_note, QStringLiteral("SELECT note FROM tblMain WHERE rowid = ?"), rowid,
                   present)
        || !present || m_note->isNull(0))
        return false;
    // Anything but valid UTF-8 text is folded as the reader is shown it.
    if (!(m_note->isText(0) && storedAsUtf8() && foldUtf8(m_note->text(0), m_foldedNote)))
        m_foldedNote = foldedUtf8(m_note->column(0).toString());
    return foldedContainsUtf8(m_foldedNote, *folded);
}
