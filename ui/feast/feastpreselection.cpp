// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/feast/feastpreselection.h"

#include <QStringList>

#include <array>

namespace {

// Picks the Feast to propose by turning each calendar row's text into a date of today's year and
// counting the days to it. Rows whose text gives no valid date are passed over.
constexpr std::array<const char *, 12> kMonths = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};

constexpr int kLookAheadDays = 18;

} // namespace

QDate feastStartDate(const QString &text, int year)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return {};
    bool ok = false;
    const int day = parts.at(1).toInt(&ok);
    if (!ok)
        return {};
    // The day's range is left to QDate: "April 31" matches a month but yields an invalid date.
    for (int month = 1; month <= 12; ++month)
        if (parts.at(0).compare(QLatin1String(kMonths[month - 1]), Qt::CaseInsensitive) == 0)
            return QDate(year, month, day);
    return {};
}

int preselectedFeast(const FeastCalendarTable &calendar, const QDate &today)
{
    int chosen = kFeastCount - 1;
    for (int i = 1; i <= kFeastCount; ++i) {
        const QDate start = feastStartDate(calendar[i].startDate, today.year());
        if (!start.isValid())
            continue;
        const qint64 days = today.daysTo(start);
        // On March 5 a row starting March 21 is 16 days off and is taken; one of March 2 gives -3.
        if (days >= 0 && days <= kLookAheadDays)
            chosen = i - 1;
    }
    return chosen;
}
