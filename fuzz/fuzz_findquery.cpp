// SPDX-License-Identifier: GPL-3.0-or-later
// Find text and query terms against a fixed book, each result compared with a plain
// reference: the sections whose case-folded body contains the case-folded term, AND before OR.
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "fuzzsupport.h"

#include <QStringList>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// Bodies chosen for case folding that changes lengths, LIKE's own characters and blanks.
const std::vector<const char *> kBodies = {
    "In the beginning was the Word.",
    "Die Straße führt zur STRASSE hinaus.",
    "ΣΊΣΥΦΟΣ and σίσυφος and ς.",
    "İstanbul, ıspanak, Iİıi.",
    "ﬁne ﬂowers; FINE FLOWERS.",
    "100% of the_name is *here* and 'quoted'.",
    "",
    nullptr,
    "ǅemal ǆ Ǆ; Ω ω Ω.",
    "tab\tand\r\nnew line, and a long run: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    "Emoji 😀 and combining e\xcc\x81 and é.",
    "The word again: word WORD Word.",
    // Signs that fold to ASCII or to other lengths, and a byte-order mark inside.
    "\u212Aelvin \u017Fun STRA\u1E9EE \u212B \xef\xbb\xbfmark \u0130I",
    // Bytes that are not UTF-8, shown (and matched) as replacement characters.
    "Bad \xff byte, \xe2\x82 cut and \xc3\xa9t\xc3\xa9 after.",
    // Units that share a byte with 'e' and 'a' at odd and even places.
    "\xe6\x94\x80\xc5\xa5"
    "e \xe6\x84\x80"
    "a\xc5\xa1 tea.",
};

QString bookPath()
{
    return fuzzScratchFolder() + QStringLiteral("/Vestorin.mdb");
}

// Writes one row per entry of kBodies with ID = index + 1. The reference functions number their
// results the same way, so the order of kBodies and these IDs must stay in step.
void writeBook()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(bookPath().toUtf8().constData(), &db) != SQLITE_OK)
        fuzzFailure("cannot make the book");
    sqlite3_exec(db,
                 "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, "
                 "body TEXT, note TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblMain VALUES (?, ?, ?, ?, '')", -1, &insert, nullptr);
    for (size_t i = 0; i < kBodies.size(); ++i) {
        sqlite3_bind_int(insert, 1, static_cast<int>(i + 1));
        sqlite3_bind_int(insert, 2, static_cast<int>(10 + i));
        // The number's buffer is a temporary that dies with this statement, so SQLite has to copy
        // it; the bodies below are literals that last for the whole run and need no copy.
        sqlite3_bind_text(insert, 3, QByteArray::number(qulonglong(i + 1)).constData(), -1,
                          SQLITE_TRANSIENT);
        if (kBodies[i])
            sqlite3_bind_text(insert, 4, kBodies[i], -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 4);
        if (sqlite3_step(insert) != SQLITE_DONE)
            fuzzFailure("cannot fill the book");
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Folds both sides whole and then searches UTF-16 units. An empty term is found in every body, the
// empty one included, but a null body matches nothing.
bool bodyContains(const char *body, const QString &term)
{
    if (!body)
        return false;
    const std::u16string folded = QString::fromUtf8(body).toCaseFolded().toStdU16String();
    const std::u16string needle = term.toCaseFolded().toStdU16String();
    return std::u16string_view(folded).find(needle) != std::u16string_view::npos;
}

// Gives ascending IDs: for "WORD" the result is 1 and 12, the two bodies that hold "word" after
// folding.
QList<qint64> referenceFind(const QString &text)
{
    QList<qint64> ids;
    for (size_t i = 0; i < kBodies.size(); ++i)
        if (bodyContains(kBodies[i], text))
            ids.append(static_cast<qint64>(i + 1));
    return ids;
}

// One query term with the connector to the term before it; for the first term the connector is not
// read.
struct Term
{
    bool joinedByAnd;
    QString text;
};

// Evaluates AND groups separated by OR. `group` is the running AND and `any` the OR of the groups
// already closed. For body 1 and word OR zzz AND the: word makes `group` true, OR moves that into
// `any`, zzz makes the new `group` false and "the" cannot restore it, yet `any` still lists ID 1.
QList<qint64> referenceQuery(const QList<Term> &terms)
{
    QList<qint64> ids;
    for (size_t i = 0; i < kBodies.size(); ++i) {
        bool any = false;
        bool group = true;
        for (qsizetype t = 0; t < terms.size(); ++t) {
            if (t > 0 && !terms[t].joinedByAnd) {
                any = any || group;
                group = true;
            }
            group = group && bodyContains(kBodies[i], terms[t].text);
        }
        // The last group has no OR after it to close it, so it is counted here. An empty term list
        // would match every row; the caller returns before that can happen.
        if (any || group)
            ids.append(static_cast<qint64>(i + 1));
    }
    return ids;
}

// A missing current record reads as 0, which is no ID in this book, as they start at 1.
qint64 currentId(const RecordSet &set)
{
    return set.field(QStringLiteral("ID")).toLongLong();
}

QString describe(const QList<qint64> &got, const QList<qint64> &expected)
{
    QStringList a;
    QStringList b;
    for (qint64 id : got)
        a << QString::number(id);
    for (qint64 id : expected)
        b << QString::number(id);
    return QStringLiteral("got [%1], expected [%2]").arg(a.join(u','), b.join(u','));
}

BookDatabase &book()
{
    // Written and opened once, at the first input, then shared by all later ones. That holds only
    // while inputs leave the rows alone: an edited body would no longer agree with kBodies.
    static std::unique_ptr<BookDatabase> database = [] {
        writeBook();
        QString error;
        std::unique_ptr<BookDatabase> opened = BookDatabase::open(bookPath(), &error);
        if (!opened)
            fuzzFailure("the fixed book does not open", error);
        return opened;
    }();
    return *database;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList texts = fuzzTexts(data, size);
    RecordSet set(book());

    const QString findText = texts.first();
    const BodyContains criterion{findText};
    const QList<qint64> expected = referenceFind(findText);
    if (!set.refresh())
        fuzzFailure("the fixed book cannot be read");
    QList<qint64> forward;
    // Ends at the first find that sets noMatch(). Each find has to go past the current record, or
    // the loop would not end.
    for (set.findFirst(criterion); !set.noMatch(); set.findNext(criterion))
        forward.append(currentId(set));
    if (forward != expected)
        fuzzFailure("find forward", findText + QLatin1Char(' ') + describe(forward, expected));
    QList<qint64> backward;
    // Hits arrive from the last record to the first, so prepending restores ascending order and
    // the same expected list serves both directions.
    for (set.findLast(criterion); !set.noMatch(); set.findPrevious(criterion))
        backward.prepend(currentId(set));
    if (backward != expected)
        fuzzFailure("find backward", findText + QLatin1Char(' ') + describe(backward, expected));

    // Up to seven query terms; a term that starts with '&' is joined by AND, else by OR.
    QList<Term> terms;
    // The first text was the find term, so query terms start at the second. Texts "word", "a",
    // "&b" give the query a AND b.
    for (qsizetype i = 1; i < texts.size() && terms.size() < 7; ++i) {
        const bool joinedByAnd = texts[i].startsWith(QLatin1Char('&'));
        terms.append({joinedByAnd, joinedByAnd ? texts[i].mid(1) : texts[i]});
    }
    if (terms.isEmpty())
        return 0;
    // The first term goes in without a connector, even if it began with '&'; referenceQuery()
    // ignores its flag likewise.
    BodyQuery query(terms.first().text);
    for (qsizetype i = 1; i < terms.size(); ++i)
        query.add(terms[i].joinedByAnd ? BodyQuery::Connector::And : BodyQuery::Connector::Or,
                  terms[i].text);
    // The new source counts only after the refresh() below; until then the set still holds the
    // whole table.
    set.setQuerySource(query);
    if (!set.refresh())
        fuzzFailure("the query cannot be read");
    QList<qint64> found;
    // No sorting is needed before comparing: the set runs in ascending ID, as does the reference
    // list.
    for (set.moveFirst(); !set.eof(); set.moveNext())
        found.append(currentId(set));
    const QList<qint64> expectedQuery = referenceQuery(terms);
    if (found != expectedQuery)
        fuzzFailure("query", query.text() + QLatin1Char(' ') + describe(found, expectedQuery));
    return 0;
}
