// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/feast/feasttexts.h"

#include "app/titles.h"

namespace {

// Builds the strings that the Feast wizard and its selection dialog show, print or save. The
// functions keep no state and touch neither widgets nor files; database values arrive as QVariant
// and are turned into text here. feastEntryText makes one writing, and feastDocumentText later
// joins such writings for the saved file.
const QString kCrLf = QStringLiteral("\r\n");

constexpr int kNumeralWidth = 10;
constexpr int kBodyStart = 70;

// A number as the question shows it: with the blank that stands for its sign.
QString shownNumber(int n)
{
    return QLatin1Char(' ') + QString::number(n);
}

} // namespace

QString feastItemText(const FeastEntry &feast)
{
    return feast.name + QStringLiteral(" (") + feast.startDate + QLatin1Char(')');
}

QString fewerWritingsQuestion(int found, int requested)
{
    return QStringLiteral("Only") + shownNumber(found)
           + QStringLiteral(" Writings were found, while you requested ") + shownNumber(requested)
           + kCrLf + kCrLf + QStringLiteral("Continue on?");
}

QString feastListLine(const QVariant &roman, const QVariant &page, const QVariant &body)
{
    // "IV" is followed by eight filling blanks. A numeral longer than ten characters is not cut,
    // so it pushes the page to the right. The dots follow even a body shorter than 70 characters.
    return roman.toString().trimmed().leftJustified(kNumeralWidth) + QStringLiteral(" Page: ")
           + page.toString().trimmed() + QStringLiteral("    ")
           + body.toString().trimmed().left(kBodyStart) + QStringLiteral("...");
}

QString feastEntryText(const QString &communityName, const QString &feastItem,
                       const QVariant &roman, const QVariant &body, const QVariant &page)
{
    // The numeral is trimmed but the body goes in unchanged, so its own spacing and line breaks
    // survive.
    return communityName + QStringLiteral("  -  The Feast of ") + feastItem + kCrLf + kCrLf
           + roman.toString().trimmed() + QStringLiteral("  ") + body.toString() + kCrLf + kCrLf
           + programTitle() + QStringLiteral(" p.") + page.toString();
}

QString feastUnreadMessage(const QVariant &roman)
{
    return QStringLiteral("The writings cannot be taken now: another program holds the book "
                          "locked, and the text of section ")
           + roman.toString().trimmed()
           + QStringLiteral(" could not be read yet. Nothing is lost. Try again once the other "
                            "program has let go of the book.");
}

QString feastDocumentText(const QStringList &entries)
{
    QString document;
    // The marker follows the last entry too, and an empty list gives an empty document.
    for (const QString &entry : entries)
        document += entry + kCrLf + kCrLf
                    + QStringLiteral("---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND "
                                     "PRESS CTRL+ENTER)---------")
                    + kCrLf + kCrLf;
    return document;
}
