// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a plain-text book: refused with a reason, or imported into a book file that
// the program then opens with every section as it was read.
#include "data/bookdatabase.h"
#include "fuzzsupport.h"
#include "tools/bookfile.h"
#include "tools/textimport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

// Parses the input in memory, then takes the same bytes through files: importTextBook turns
// book.txt into a book, which BookDatabase opens and reads back. The parsed sections are the
// standard that the rows are held to, position by position. A refused text ends the run early and
// only has to give a reason; once the parse succeeds, each later step must succeed too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<BookSection> sections;
    QString error;
    if (!parseBookText(text, sections, &error)) {
        if (error.isEmpty())
            fuzzFailure("a refused text without a reason");
        return 0;
    }

    const QString in = fuzzScratchFolder() + QStringLiteral("/book.txt");
    const QString out = fuzzScratchFolder() + QStringLiteral("/Vestorin.mdb");
    // Each input in this process uses the same names, so an earlier book must not be left to pass
    // for this one.
    QFile::remove(out);
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzzFailure("cannot write the text");
    file.write(text);
    file.close();
    if (!importTextBook(in, out, &error))
        fuzzFailure("parsed text not imported", error);

    std::unique_ptr<BookDatabase> book = BookDatabase::open(out, &error);
    if (!book)
        fuzzFailure("an imported book the program refuses", error);
    std::vector<BookRow> rows;
    // Equal counts also keep the index into sections within bounds in the loop below.
    if (!book->readAll(rows, &error) || rows.size() != static_cast<size_t>(sections.size()))
        fuzzFailure("an imported book that reads back otherwise", error);
    for (size_t i = 0; i < rows.size(); ++i) {
        const BookSection &section = sections.at(static_cast<qsizetype>(i));
        if (rows[i].id.toLongLong() != section.id || rows[i].roman != section.roman
            || rows[i].body != section.body
            || rows[i].page.toLongLong() != section.page.toLongLong())
            fuzzFailure("a section that reads back otherwise", section.roman.toString());
    }
    return 0;
}
