// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/fixedtables.h"

#include <QDate>
#include <QString>

// A calendar date text such as "March 21" (English month name, a blank, the day) as a date
// of `year`; an invalid date when the text is not of that form.
QDate feastStartDate(const QString &text, int year);

// The index (0 to 18) of the Feast to offer on `today`: the one beginning today or within the
// next 18 days, else Loftiness, the last of the year.
int preselectedFeast(const FeastCalendarTable &calendar, const QDate &today);
