#include "data/bookscan.h"

#include "data/bookdatabase.h"
#include "data/foldedsearch.h"
#include "data/sqlite.h"

BodyScan::BodyScan(FoldedBodies &cache, const BookDatabase &database)
    : m_cache(cache)
    , m_database(database)
{
    // Bodies change only when another connection writes; this one writes notes alone.
    const SqliteConnection &connection = database.connection();
    SqliteStatement version(connection, QStringLiteral("PRAGMA data_version"));
    const qint64 now = version.step() ? version.column(0).toLongLong() : -1;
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
    if (cached != m_cache.m_bodies.cend())
        return cached->has_value() ? &**cached : nullptr;
    if (!m_error.isEmpty())
        return nullptr;
    if (!m_select) {
        m_select = std::make_unique<SqliteStatement>(
            m_database.connection(), QStringLiteral("SELECT body FROM tblMain WHERE rowid = ?"));
    } else {
        m_select->reset();
    }
    m_select->bind(1, rowid);
    const bool present = m_select->step();
    if (!m_select->error().isEmpty()) {
        m_error = m_select->error();
        return nullptr;
    }
    std::optional<QByteArray> folded;
    if (present && !m_select->isNull(0)) {
        folded.emplace();
        // Anything but valid UTF-8 text is folded as the reader shows it.
        if (!m_select->isText(0) || !foldUtf8(m_select->text(0), *folded))
            *folded = foldedUtf8(m_select->column(0).toString());
    }
    const auto stored = m_cache.m_bodies.insert(rowid, std::move(folded));
    return stored->has_value() ? &**stored : nullptr;
}

bool BodyScan::contains(qint64 rowid, const QString &text)
{
    if (!m_hasNeedle || text != m_text) {
        m_text = text;
        m_needle = foldedNeedle(text);
        m_hasNeedle = true;
    }
    if (!m_needle)
        return false;
    const QByteArray *folded = body(rowid);
    return folded && foldedContainsUtf8(*folded, *m_needle);
}
