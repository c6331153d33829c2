// SPDX-License-Identifier: GPL-3.0-or-later
// A byte string opened as the book file: refused with a reason, or every page composed.
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "fuzzsupport.h"
#include "ui/main/pagecomposition.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzScratchFolder() + QStringLiteral("/Vestorin.mdb");
    QFile::remove(path + QStringLiteral("-journal"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzzFailure("cannot write the book file");
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    if (!book) {
        if (error.isEmpty())
            fuzzFailure("a refused book without a reason");
        return 0;
    }
    RecordSet set(*book);
    if (!set.refresh())
        return 0;
    for (int perPage : {1, 3}) {
        set.moveFirst();
        while (!set.eof()) {
            const ComposedPage page = composePage(set, perPage);
            if (page.text.size() > kPageLengthLimit + 200)
                fuzzFailure("a page over its length limit");
            const RecordBookmark before = set.bookmark();
            set.moveNext();
            if (!set.eof() && set.bookmark() == before)
                fuzzFailure("paging does not move");
        }
    }
    // A note written into a hostile file is refused or stored; either way it is answered.
    set.moveFirst();
    if (!set.eof()) {
        set.setCurrentNote(QStringLiteral("fuzz note"));
        // Refused or stored, both are answers; only a crash or a sanitizer report is a fault.
        static_cast<void>(set.flushNotes());
    }
    return 0;
}
