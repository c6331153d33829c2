// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

struct AppState;

constexpr int kSectionCount = 165;
constexpr int kFeastCount = 19;

// Index 1 to 165; entry n is the numeral of n, blank-filled to exactly 8 characters.
using SectionNumeralTable = std::array<QString, kSectionCount + 1>;

struct FeastEntry
{
    QString name;
    QString startDate; // "March 21": English month, a blank, the day; no year
};
// Index 1 to 19.
using FeastCalendarTable = std::array<FeastEntry, kFeastCount + 1>;

// The Roman numeral of n (1 to 3999) in capitals with subtractive notation.
QString romanNumeral(int n);

// Clears Repositioning and GotoPending, then fills FeastCalendar and SectionNumerals.
void InitFixedTables(AppState &state);
