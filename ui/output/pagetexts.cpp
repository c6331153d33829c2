// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/pagetexts.h"

#include "app/titles.h"

namespace {

// Builds the texts for a printed and an exported page, and the message for a page that could not
// be read in full. Both page texts end their body with the line from pageLine; only the export
// goes through withCrLf, so a printed page keeps the line ends of its text.
const QString kLineEnd = QStringLiteral("\r\n");

// A NULL page converts to an empty string, leaving nothing after "p.".
QString pageLine(const QVariant &page)
{
    return QString::fromLatin1(kProgramTitle) + QStringLiteral(" p.") + page.toString();
}

// A word processor on any system reads the file alike whatever line ends the book holds.
QString withCrLf(QString text)
{
    // Pairs are joined first, or the CR and LF of one break would count as two: "a\r\nb\rc"
    // becomes "a\nb\nc", then gets CR LF twice.
    text.replace(kLineEnd, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), kLineEnd);
}

} // namespace

QString pagePrintText(const QString &pageText, const QVariant &page)
{
    return pageText + kLineEnd + kLineEnd + pageLine(page);
}

QString pageExportText(const QString &caption, const QString &pageText, const QVariant &page,
                       const QString &note)
{
    QString text = caption + kLineEnd + kLineEnd + pageText + kLineEnd + kLineEnd + pageLine(page);
    if (note.size() > 1)
        text += QStringLiteral("Your Note:") + kLineEnd + note;
    // Converted after joining, so the caption and note are covered too.
    return withCrLf(text + kLineEnd);
}

QString pageUnreadMessage(const QString &done)
{
    return QStringLiteral("The page cannot be ") + done
           + QStringLiteral(" now: another program holds the book locked, and part of the text "
                            "of this page could not be read yet. Nothing is lost. Try again once "
                            "the other program has let go of the book.");
}
