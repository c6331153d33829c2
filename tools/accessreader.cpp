// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/accessreader.h"

#include "tools/inputfile.h"
#include "tools/jettext.h"
#include "tools/quietstderr.h"

#include <QByteArray>
#include <QFile>

#include <mdbtools.h>

#include <cstring>
#include <vector>

namespace {

// Reads the tables of an Access database through libmdb. AccessFile::open checks the path, opens
// the database and loads its catalogue, which tableNames and readTable then search through the
// handle that the object owns. readTable finds the table's definition, binds buffers for the
// column types whose text libmdb renders, and fetches row by row, taking text, memo, OLE and
// binary values from their stored bytes. It succeeds only if as many rows arrive as the definition
// declares.
const QString kDamaged = QStringLiteral("it is damaged, encrypted or not an Access database");

// Dates in one fixed form whatever the locale.
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";

// Frees the table definition on every way out of readTable, including the early returns on
// failure.
struct TableCloser
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using TablePointer = std::unique_ptr<MdbTableDef, TableCloser>;

bool isLongValue(int type)
{
    return type == MDB_MEMO || type == MDB_OLE;
}

// These types get no bound buffer in readTable, so each needs its own case in the switch there;
// the default case would give an empty string for them.
bool isStoredRaw(int type)
{
    return type == MDB_TEXT || type == MDB_BINARY || isLongValue(type);
}

// The whole of a memo or OLE value, however many pages it spans: libmdb's own text
// conversion stops at its bind size. False when the value's pages do not add up to the
// length its header declares.
bool readLongValue(MdbHandle *mdb, MdbColumn *column, QByteArray &value)
{
    value.clear();
    // A length of zero is an empty value, but a non-empty one too short to hold the header is
    // damage.
    if (column->cur_value_len < MDB_MEMO_OVERHEAD)
        return column->cur_value_len == 0;
    unsigned char header[MDB_MEMO_OVERHEAD];
    std::memcpy(header, mdb->pg_buf + column->cur_value_start, MDB_MEMO_OVERHEAD);
    // The top two bits are not part of the length, so the mask removes them: 0x80000010 gives 16.
    const qint64 declared = mdb_get_int32(header, 0) & 0x3fffffff;
    if (declared == 0)
        return true;

    std::vector<char> chunk(size_t(mdb->fmt->pg_size));
    // libmdb delivers each piece through the column's bind pointer, so it is lent the local chunk
    // and restored after the loop; otherwise the column would keep a pointer to freed memory.
    void *bound = column->bind_ptr;
    column->bind_ptr = chunk.data();
    size_t length = mdb_ole_read(mdb, column, header, chunk.size());
    // A piece that would pass the declared length is not appended and leaves `length` above zero,
    // which fails the final test. With 5000 declared, pieces of 4000 and 1000 succeed, while 4000
    // and 2000 stop at 4000 and return false.
    while (length > 0 && value.size() + qint64(length) <= declared) {
        value.append(chunk.data(), qsizetype(length));
        length = mdb_ole_read_next(mdb, column, header);
    }
    column->bind_ptr = bound;
    return value.size() == declared && length == 0;
}

} // namespace

struct AccessFile::Handle
{
    explicit Handle(MdbHandle *mdb)
        : mdb(mdb)
    {}
    ~Handle() { mdb_close(mdb); }
    MdbHandle *mdb;
};

AccessFile::AccessFile(std::unique_ptr<Handle> handle)
    : m_handle(std::move(handle))
{}

// Defined here because Handle is complete only in this file, and unique_ptr needs the complete
// type to delete it.
AccessFile::~AccessFile() = default;

std::unique_ptr<AccessFile> AccessFile::open(const QString &path, QString *error)
{
    // Runs before libmdb sees the path, so a folder, a device or an oversized file gets its own
    // reason instead of kDamaged.
    if (!checkInputFile(path, true, error))
        return nullptr;
    const QuietStderr quiet;
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) {
        *error = kDamaged;
        return nullptr;
    }
    // From here on the handle owns the database, so a failure to read the catalogue also closes
    // it.
    auto handle = std::make_unique<Handle>(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        *error = kDamaged;
        return nullptr;
    }
    // readTable passes dates on as libmdb's text, so both formats must be set before any row is
    // fetched.
    mdb_set_date_fmt(mdb, kDateFormat);
    mdb_set_shortdate_fmt(mdb, kDateFormat);
    return std::unique_ptr<AccessFile>(new AccessFile(std::move(handle)));
}

QStringList AccessFile::tableNames() const
{
    QStringList names;
    GPtrArray *catalog = m_handle->mdb->catalog;
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            names.append(QString::fromUtf8(entry->object_name));
    }
    return names;
}

bool AccessFile::readTable(const QString &name, AccessTable &table, QString *error)
{
    MdbHandle *mdb = m_handle->mdb;
    MdbCatalogEntry *found = nullptr;
    for (guint i = 0; i < mdb->catalog->len && !found; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // System tables are not filtered out here, unlike in tableNames, so one can be read if it
        // is asked for by name.
        if (entry->object_type == MDB_TABLE
            && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            found = entry;
    }
    if (!found) {
        *error = QStringLiteral("it has no table %1").arg(name);
        return false;
    }
    const QuietStderr quiet;
    TablePointer definition(mdb_read_table(found));
    if (!definition || !mdb_read_columns(definition.get())) {
        *error = QStringLiteral("the table %1 cannot be read: %2").arg(name, kDamaged);
        return false;
    }
    MdbTableDef *def = definition.get();
    const JetText encoding =
        mdb->f->jet_version == MDB_VER_JET3 ? JetText::CodePage1252 : JetText::Unicode;

    std::vector<MdbColumn *> columns;
    // libmdb keeps pointers into these buffers and into `lengths` from binding until the last
    // fetch, so neither may be resized once the columns are bound.
    std::vector<std::vector<char>> bound(def->num_cols);
    std::vector<int> lengths(def->num_cols);
    // Earlier contents are dropped here, and a later failure can leave some rows behind, so the
    // table is to be used only when the result is true.
    table = {};
    for (guint i = 0; i < def->num_cols; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        columns.push_back(column);
        table.columns.append(QString::fromUtf8(column->name));
        // Text and long values are taken from the page as stored; the rest as libmdb
        // renders them.
        if (!isStoredRaw(column->col_type)) {
            bound[i].resize(mdb->bind_size);
            // libmdb numbers columns from 1, hence the added one.
            mdb_bind_column(def, int(i) + 1, bound[i].data(), &lengths[i]);
        }
    }

    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        QVariantList row;
        for (guint i = 0; i < def->num_cols; ++i) {
            MdbColumn *column = columns[i];
            const int type = column->col_type;
            // Must come before the NULL test below: a length of 0 means Yes in this type but NULL
            // in the others.
            if (type == MDB_BOOL) {
                // libmdb keeps a Yes/No value in the null flag.
                row.append(column->cur_value_len == 0);
                continue;
            }
            if (column->cur_value_len == 0) {
                row.append(QVariant());
                continue;
            }
            // This view points into libmdb's page buffer and holds good only for the current row,
            // so the binary case copies it. For memo and OLE columns it covers the stored header,
            // and the content comes from readLongValue instead.
            const QByteArrayView stored(reinterpret_cast<const char *>(mdb->pg_buf)
                                            + column->cur_value_start,
                                        column->cur_value_len);
            QByteArray value;
            if (isLongValue(type) && !readLongValue(mdb, column, value)) {
                *error =
                    QStringLiteral("the table %1 cannot be read whole: %2").arg(name, kDamaged);
                return false;
            }
            // For the types stored raw both the buffer and the length are empty, and their cases
            // do not use this text.
            const QByteArray text(bound[i].data(), lengths[i]);
            switch (type) {
            case MDB_TEXT:
                row.append(decodeJetText(stored, encoding));
                break;
            case MDB_MEMO:
                row.append(decodeJetText(value, encoding));
                break;
            case MDB_OLE:
                row.append(value);
                break;
            case MDB_BINARY:
                row.append(stored.toByteArray());
                break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
            case MDB_COMPLEX:
                row.append(text.toLongLong());
                break;
            case MDB_FLOAT:
            case MDB_DOUBLE:
                row.append(text.toDouble());
                break;
            default:
                row.append(QString::fromUtf8(text));
                break;
            }
        }
        table.rows.append(row);
    }
    // A page that cannot be read ends the scan early without a word from libmdb.
    if (table.rows.size() != qsizetype(def->num_rows)) {
        *error = QStringLiteral("the table %1 holds %2 records, but only %3 can be read: %4")
                     .arg(name)
                     .arg(def->num_rows)
                     .arg(table.rows.size())
                     .arg(kDamaged);
        return false;
    }
    return true;
}
