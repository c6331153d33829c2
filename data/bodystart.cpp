// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bodystart.h"

#include "data/sqlite.h"

#include <QByteArray>
#include <QStringDecoder>

#include <sqlite3.h>

#include <memory>

namespace {

// Four bytes of UTF-8 at most for each character, and room for a cut one at the end.
constexpr int kBytesPerUnit = 4;
constexpr int kCutUnits = 3;
constexpr int kMinimumBytes = 1024;

} // namespace

BodyStarts::BodyStarts() = default;
BodyStarts::~BodyStarts() = default;

std::optional<QString> BodyStarts::read(const SqliteConnection &connection, qint64 rowid, int units)
{
    if (m_handle != connection.handle()) {
        m_type.reset();
        m_handle = connection.handle();
        m_utf8 = connection.storesUtf8();
        m_type = std::make_unique<SqliteStatement>(
            connection, QStringLiteral("SELECT typeof(body) FROM tblMain WHERE rowid = ?"));
    }
    if (!m_utf8)
        return std::nullopt;
    sqlite3_blob *opened = nullptr;
    // Fails for a NULL or a number, whose whole value is short anyway.
    if (sqlite3_blob_open(connection.handle(), "main", "tblMain", "body", rowid, 0, &opened)
        != SQLITE_OK) {
        sqlite3_blob_close(opened);
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_blob, SqliteBlobCloser> blob(opened);
    // A blob stored in a text field reads as bytes here but as a byte array in the page.
    m_type->reset();
    m_type->bind(1, rowid);
    const bool isText = m_type->step() && m_type->column(0).toString() == QLatin1String("text");
    // A statement left on its row keeps the book read-locked for every other program.
    m_type->reset();
    if (!isText)
        return std::nullopt;
    const int size = sqlite3_blob_bytes(blob.get());
    const int wanted = std::max(kMinimumBytes, (units + kCutUnits + 1) * kBytesPerUnit);
    QByteArray bytes(std::min(size, wanted), Qt::Uninitialized);
    if (sqlite3_blob_read(blob.get(), bytes.data(), int(bytes.size()), 0) != SQLITE_OK)
        return std::nullopt;
    // Decoded as the record set decodes a whole text: a leading byte-order mark stays.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decode(bytes);
    if (bytes.size() == size)
        return text;
    // Only what comes before a character cut at the end is sure to be the body's.
    const qsizetype safe = text.size() - kCutUnits;
    qsizetype lead = 0;
    while (lead < safe && text.at(lead) == QLatin1Char(' '))
        ++lead;
    for (qsizetype end = lead + units; end < safe; ++end) {
        if (text.at(end) != QLatin1Char(' '))
            return text.left(end + 1);
    }
    return std::nullopt;
}
