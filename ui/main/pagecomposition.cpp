#include "ui/main/pagecomposition.h"

#include "app/titles.h"
#include "data/recordset.h"

namespace {

const QString kParagraphEnd = QStringLiteral("\r\n\r\n");

QString fieldText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString sectionText(const QVariant &roman, const QVariant &body)
{
    return fieldText(roman).trimmed() + QStringLiteral(". ") + fieldText(body) + kParagraphEnd;
}

QString limitPageLength(const QString &page)
{
    if (page.size() <= kPageLengthLimit)
        return page;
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
    QString caption = QString::fromLatin1(kProgramTitle) + sectionPart;
    if (lastPage == first || queryActive)
        return caption + QStringLiteral("  p.") + first;
    return caption + QStringLiteral("  pp.") + first + QLatin1Char('-') + lastPage;
}

int findTextSelectionStart(const QString &page, const QString &findText)
{
    if (findText.size() <= 1)
        return -1;
    const qsizetype at = page.indexOf(findText, 0, Qt::CaseInsensitive);
    return at > 0 ? static_cast<int>(at) : -1;
}

ComposedPage composePage(RecordSet &set, int sectionsPerPage)
{
    ComposedPage page;
    if (set.eof() || set.bof())
        return page;

    const RecordBookmark start = set.bookmark();
    page.firstPage = set.field(QStringLiteral("page"));

    QString text;
    for (int i = 1; i <= sectionsPerPage; ++i) {
        text += sectionText(set.field(QStringLiteral("roman")), set.field(QStringLiteral("body")));
        set.moveNext();
        if (set.eof()) {
            set.movePrevious();
            break;
        }
    }
    page.text = limitPageLength(text);
    page.lastPage = fieldText(set.field(QStringLiteral("page")));
    set.setBookmark(start);
    return page;
}
