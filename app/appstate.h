// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/bookmarktable.h"
#include "app/displaysettings.h"
#include "app/fixedtables.h"

#include <QString>
#include <QStringList>

#include <array>

// The process-wide state, made by the start sequence and handed to the forms.
struct AppState
{
    SectionNumeralTable SectionNumerals;
    FeastCalendarTable FeastCalendar;

    DisplaySettings displaySettings;
    BookmarkTable bookmarkTable;
    QString communityName;

    std::array<QString, 7> QueryTerms;
    QStringList ChosenWritings;

    bool PageBusy = false;
    bool Repositioning = false;
    bool QueryActive = false;
    bool GotoPending = false;
};
