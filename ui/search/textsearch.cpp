// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/textsearch.h"

int nextOccurrenceInPage(const QString &page, const QString &text, int selStart)
{
    if (selStart == 0 || text.isEmpty())
        return -1;
    // A one-character text would find its own occurrence again and never move on.
    const qsizetype from = selStart + qMax<qsizetype>(1, text.size() - 1);
    return static_cast<int>(page.indexOf(text, from, Qt::CaseInsensitive));
}

int foundTextSelectionStart(const QString &page, const QString &text)
{
    const qsizetype at = page.indexOf(text, 0, Qt::CaseInsensitive);
    return at > 0 ? static_cast<int>(at) : -1;
}

int noteSelectionStart(const QString &note, const QString &text)
{
    const qsizetype at = note.indexOf(text, 0, Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<int>(at);
}
