// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bookmarks/bookmarkslots.h"

#include <optional>

namespace {

// A number written as text, as the ID is kept; blanks around it do not count.
std::optional<double> idNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

QString addBookmarkCaption(const QVariant &roman, const QVariant &page)
{
    return QStringLiteral("Add BookMark to Section: ") + roman.toString().trimmed()
           + QStringLiteral(", page ") + page.toString().trimmed();
}

int firstFreeSlot(const BookmarkTable &table)
{
    for (int slot = 0; slot < kBookmarkSlots; ++slot)
        if (table[slot].description.isEmpty())
            return slot;
    return -1;
}

bool isEditableBookmark(const Bookmark &mark)
{
    // Text that is not a number counts as 0 and so is not editable, like the "-1" of an emptied
    // slot.
    return idNumber(mark.id).value_or(0) > 0;
}

void compactBookmarks(BookmarkTable &table, const BookmarkRows &rows)
{
    int next = 0;
    for (int r = 0; r < kBookmarkSlots; ++r) {
        // Emptying slot r cannot wipe a row already moved, because `next` is at most r here. With
        // rows 0 and 2 filled, row 2 ends in slot 1 and slot 2 stays empty.
        table[r] = {QString(), QString(), QString(), QStringLiteral("-1")};
        const Bookmark &row = rows[r];
        if (row.description.isEmpty())
            continue;
        const std::optional<double> id = idNumber(row.id);
        // The ID is written afresh as a number: " 12.0 " becomes "12". One that cannot be read
        // becomes "0", which isEditableBookmark() refuses.
        table[next++] = {row.description, row.section, row.page,
                         id ? QString::number(*id, 'g', 15) : QStringLiteral("0")};
    }
}

BookmarkRows rowsOverChanges(const BookmarkTable &table, const BookmarkTable &loaded,
                             const BookmarkRows &rows)
{
    BookmarkRows result = rows;
    // Entries are compared and taken whole, so a row does not mix fields from both sides.
    for (int r = 0; r < kBookmarkSlots; ++r)
        if (table[r] != loaded[r])
            result[r] = table[r];
    return result;
}
