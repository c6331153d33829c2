// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/accessimport.h"

#include "tools/accessreader.h"
#include "data/bookcopy.h"
#include "tools/newfile.h"

#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Turns the table tblMain of an Access database into a new book file. importAccessBook opens the
// database, reads the table into memory, has bookSectionsFromTable check and convert the records,
// and passes the list to writeBookFile, so the write starts only once every record has been
// accepted. A failure before that point comes back as a fragment such as "it has no table
// tblMain", which importAccessBook puts after the Access file's path.
const QString kTable = u"tblMain"_s;

// The values index both kFieldNames and the column array, so the names must stay in this order and
// FieldCount must stay last.
enum Field { Id, Page, Roman, Body, Note, FieldCount };
const std::array<QString, FieldCount> kFieldNames = {u"ID"_s, u"page"_s, u"roman"_s, u"body"_s,
                                                     u"note"_s};

// A whole number from a number or text field; `empty` when the field is NULL or blank.
bool wholeNumber(const QVariant &value, qint64 &number, bool &empty)
{
    // An empty field returns true and leaves `number` untouched, so callers must look at `empty`
    // before they use it.
    empty = value.isNull()
            || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (empty)
        return true;
    if (value.typeId() == QMetaType::Double) {
        const double real = value.toDouble();
        number = qint64(real);
        // The conversion drops any fraction and the comparison back exposes it: 12.0 passes as 12,
        // while 12.5 becomes 12 and is refused.
        return double(number) == real;
    }
    bool ok = false;
    number = value.toString().trimmed().toLongLong(&ok);
    return ok;
}

QVariant asText(const QVariant &value)
{
    // NULL stays a null QVariant rather than an empty string, so the book file stores NULL as
    // well.
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

} // namespace

bool bookSectionsFromTable(const AccessTable &table, QList<BookSection> &sections, QString *error)
{
    std::array<qsizetype, FieldCount> column{};
    for (int field = 0; field < FieldCount; ++field) {
        const auto found =
            std::find_if(table.columns.cbegin(), table.columns.cend(), [&](const QString &name) {
                return name.compare(kFieldNames[field], Qt::CaseInsensitive) == 0;
            });
        column[field] = found - table.columns.cbegin();
        if (found == table.columns.cend()) {
            *error = u"the table tblMain has no field %1"_s.arg(kFieldNames[field]);
            return false;
        }
    }
    sections.clear();
    QSet<qint64> ids;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows.at(r);
        BookSection section;
        bool empty = false;
        // wholeNumber accepts a blank field, so `empty` has to be tested too: a record cannot do
        // without its ID.
        if (!wholeNumber(row.at(column[Id]), section.id, empty) || empty) {
            *error = u"record %1 of tblMain has no whole-number ID"_s.arg(r + 1);
            return false;
        }
        // ID is the primary key of the book file, so a repeat is refused here, where the message
        // can name it, and not during the insert.
        if (ids.contains(section.id)) {
            *error = u"the ID %1 occurs twice in tblMain"_s.arg(section.id);
            return false;
        }
        ids.insert(section.id);
        qint64 page = 0;
        if (!wholeNumber(row.at(column[Page]), page, empty)) {
            *error = u"the page of ID %1 in tblMain is not a whole number"_s.arg(section.id);
            return false;
        }
        // An empty page keeps the default null QVariant; without this test it would be stored as
        // page 0.
        if (!empty)
            section.page = page;
        section.roman = asText(row.at(column[Roman]));
        section.body = asText(row.at(column[Body]));
        section.note = asText(row.at(column[Note]));
        sections.append(section);
    }
    std::sort(sections.begin(), sections.end(), [](const BookSection &a, const BookSection &b) {
        return a.id < b.id;
    });
    return true;
}

bool importAccessBook(const QString &file, const QString &out, QString *error)
{
    QString reason;
    const auto access = AccessFile::open(file, &reason);
    AccessTable table;
    QList<BookSection> sections;
    if (!access || !access->readTable(kTable, table, &reason)
        || !bookSectionsFromTable(table, sections, &reason)) {
        *error = u"%1: %2"_s.arg(file, reason);
        return false;
    }
    return writeBookFile(out, sections, error, bookFileMode(file));
}
