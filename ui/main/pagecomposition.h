// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class RecordSet;

// Longest page the page box shows before the text is cut.
constexpr int kPageLengthLimit = 31500;

// One section as the page shows it: the trimmed numeral, ". ", the body, CR LF CR LF.
QString sectionText(const QVariant &roman, const QVariant &body);

// The page cut to its first 31,500 characters, with the warning, when it is longer.
QString limitPageLength(const QString &page);

// "Orsavine - Section XII  p.23" or "Orsavine - Section XII  pp.23-25"; the numeral as
// stored, the section part left out when it is empty.
QString pageCaption(const QVariant &roman, const QVariant &firstPage, const QString &lastPage,
                    bool queryActive);

// Where the page view selects the find text after composing: the offset of its first
// occurrence, ignoring case, or -1 when the text has one character or less, is absent, or
// first occurs at the very start of the page.
int findTextSelectionStart(const QString &page, const QString &findText);

struct ComposedPage
{
    QString text; // already cut to the length limit
    // False when a section's text could not be read (another program held the book): the
    // page shows a notice in its place, which is not the book's text.
    bool complete = true;
    QVariant firstPage;
    QString lastPage;
};

// Up to `sectionsPerPage` sections from the current record on, read without moving the set.
// The last page is that of the record after the last one shown, or of the last record of the
// set. A set without a current record gives an empty page.
ComposedPage composePage(const RecordSet &set, int sectionsPerPage);
