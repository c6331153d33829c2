// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/pagecomposition.h"

#include "app/titles.h"
#include "data/recordset.h"

#include <algorithm>

namespace {

// Turns records of a RecordSet into the text of a page, its caption and the place of a found text.
// composePage reads ahead from the current record, adds each section through appendSection and
// passes the result to limitPageLength. The length limit ties these together: appendSection may
// shorten a body, but never so far that the cut goes unnoticed.
const QString kParagraphEnd = QStringLiteral("\r\n\r\n");
// A QVariant like a field's value, so it can stand in for the body in appendSection.
const QVariant kUnreadSection = QStringLiteral(
    "The text of this section cannot be read now: another program holds the book locked.");

QString fieldText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// One section onto the page, its body cut `room` characters on: what lies beyond the length
// limit would be cut off anyway, and a body that is cut still takes the page past the limit.
void appendSection(QString &page, const QVariant &roman, const QVariant &body, qsizetype room)
{
    page += fieldText(roman).trimmed();
    page += QStringLiteral(". ");
    page += QStringView(fieldText(body)).left(std::max<qsizetype>(room, 0));
    page += kParagraphEnd;
}

} // namespace

QString sectionText(const QVariant &roman, const QVariant &body)
{
    QString text;
    // The room is the body's own length, so nothing is cut here.
    appendSection(text, roman, body, fieldText(body).size());
    return text;
}

QString limitPageLength(const QString &page)
{
    if (page.size() <= kPageLengthLimit)
        return page;
    // Only the book's text is held to the limit; the warning comes on top, so the result is longer
    // than 31,500 characters.
    return page.left(kPageLengthLimit) + kParagraphEnd + QStringLiteral("-----------------\r\n")
           + QStringLiteral("WARNING: You requested more than 32,000 characters, which is more "
                            "than can be displayed. This output has been truncated to 31500 "
                            "characters.");
}

QString pageCaption(const QVariant &roman, const QVariant &firstPage, const QString &lastPage,
                    bool queryActive)
{
    const QString numeral = fieldText(roman);
    const QString sectionPart =
        numeral.isEmpty() ? QString() : QStringLiteral(" - Section ") + numeral;
    const QString first = fieldText(firstPage);
    QString caption = programTitle() + sectionPart;
    // While a query is active only the first page is named, even if the last one differs.
    if (lastPage == first || queryActive)
        return caption + QStringLiteral("  p.") + first;
    return caption + QStringLiteral("  pp.") + first + QLatin1Char('-') + lastPage;
}

int findTextSelectionStart(const QString &page, const QString &findText)
{
    if (findText.size() <= 1)
        return -1;
    const qsizetype at = page.indexOf(findText, 0, Qt::CaseInsensitive);
    // Only the first occurrence counts: a match at 0 gives -1 even if the text occurs again later.
    return at > 0 ? static_cast<int>(at) : -1;
}

ComposedPage composePage(const RecordSet &set, int sectionsPerPage)
{
    ComposedPage page;
    if (set.eof() || set.bof())
        return page;

    const QString roman = QStringLiteral("roman");
    const QString body = QStringLiteral("body");
    const QString pageField = QStringLiteral("page");
    // Counts the current record too: with 10 records and position 7, 3 are left, read as 0 to 2
    // ahead.
    const int available = set.recordCount() - set.absolutePosition();
    // A count of zero or less shows no section, though the page numbers are still filled in.
    const int shown = std::clamp(sectionsPerPage, 0, available);
    page.firstPage = set.field(pageField);

    QString text;
    // Past the limit the rest would be cut off anyway.
    for (int ahead = 0; ahead < shown && text.size() <= kPageLengthLimit; ++ahead) {
        const bool read = set.isTextRead(ahead);
        page.complete = page.complete && read;
        // The room reaches one character past the limit. With 31,000 characters on the page a long
        // body gets 501, which with the numeral makes the page too long, so limitPageLength still
        // adds its warning.
        appendSection(text, set.field(roman, ahead), read ? set.field(body, ahead) : kUnreadSection,
                      kPageLengthLimit + 1 - text.size());
    }
    page.text = limitPageLength(text);
    // With 3 sections per page and 10 records left this is 3, the record after those shown; with 2
    // left it is 1, the last record.
    const int lastAhead = sectionsPerPage <= 0 ? 0 : std::min(sectionsPerPage, available - 1);
    page.lastPage = fieldText(set.field(pageField, lastAhead));
    return page;
}
