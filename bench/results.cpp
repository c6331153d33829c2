// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what a table of finds and queries finds on a book, one line each, so that two
// builds can be compared on the same book.
//
// usage: bench_results BOOK
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/recordset.h"

#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// Finds: each text's matches, forwards from the first and backwards from the last.
const char *const kFinds[] = {
    "the",
    "Heart",
    "LAMP OF",
    "qzxv absent phrase",
    "bahá",
    "BAHÁ'Í",
    "o friends",
    "  ",
    "'",
    "Í",
    "Samuel of Daravel",
    "GARDENER'S PRAYER",
    "reunion, and",
    "hardship KNOCKS",
};

// Queries: terms, a leading '&' joins a term by AND, else by OR.
const char *const kQueries[] = {
    "mercy|&soul|river|&heart|&quiet|seeker|&mirror",
    "LAMP|&Heart",
    "qzxv|absent",
    "Bahá|&MORNING",
    "the|&of|&and",
    "wayfarer|patience|&KINDNESS",
};

QString ids(const QList<qint64> &list)
{
    QStringList texts;
    for (const qint64 id : list)
        texts << QString::number(id);
    return texts.join(u',');
}

qint64 currentId(const RecordSet &set)
{
    return set.field(QStringLiteral("ID")).toLongLong();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_results BOOK\n");
        return 2;
    }
    QString error;
    std::unique_ptr<BookDatabase> book =
        BookDatabase::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!book) {
        std::fprintf(stderr, "bench_results: %s\n", qPrintable(error));
        return 1;
    }
    RecordSet set(*book);
    if (!set.refresh()) {
        std::fprintf(stderr, "bench_results: %s\n", qPrintable(set.lastError()));
        return 1;
    }
    for (const char *text : kFinds) {
        const BodyContains criterion{QString::fromUtf8(text)};
        QList<qint64> forward;
        for (set.findFirst(criterion); !set.noMatch(); set.findNext(criterion))
            forward.append(currentId(set));
        QList<qint64> backward;
        for (set.findLast(criterion); !set.noMatch(); set.findPrevious(criterion))
            backward.prepend(currentId(set));
        std::printf("find \"%s\": %s | %s\n", text, qPrintable(ids(forward)),
                    qPrintable(ids(backward)));
    }
    for (const char *text : kQueries) {
        const QStringList terms = QString::fromUtf8(text).split(u'|');
        BodyQuery query(terms.first());
        for (qsizetype i = 1; i < terms.size(); ++i) {
            const bool joinedByAnd = terms[i].startsWith(u'&');
            query.add(joinedByAnd ? BodyQuery::Connector::And : BodyQuery::Connector::Or,
                      joinedByAnd ? terms[i].mid(1) : terms[i]);
        }
        set.setQuerySource(query);
        QList<qint64> found;
        if (set.refresh())
            for (set.moveFirst(); !set.eof(); set.moveNext())
                found.append(currentId(set));
        std::printf("query \"%s\": %s\n", text, qPrintable(ids(found)));
    }
    return 0;
}
