// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fixedtables.h"

#include "app/appstate.h"

#include <QLatin1String>

namespace {

// Fills the two lookup tables of the application state: feasts are copied from a constant list,
// section numerals are computed one by one. Both tables are indexed from 1, so entry 0 of each
// stays empty and section and feast numbers serve directly as indexes.
constexpr int kNumeralWidth = 8;

struct FeastText
{
    const char *name;
    const char *startDate;
};

constexpr FeastText kFeasts[kFeastCount] = {
    {"Splendor", "March 21"},  {"Glory", "April 9"},          {"Beauty", "April 28"},
    {"Grandeur", "May 17"},    {"Light", "June 5"},           {"Mercy", "June 24"},
    {"Words", "July 13"},      {"Perfection", "August 1"},    {"Names", "August 20"},
    {"Might", "September 8"},  {"Will", "September 27"},      {"Knowledge", "October 16"},
    {"Power", "November 4"},   {"Speech", "November 23"},     {"Questions", "December 12"},
    {"Honour", "December 31"}, {"Sovereignty", "January 19"}, {"Dominion", "February 7"},
    {"Loftiness", "March 2"},
};

} // namespace

QString romanNumeral(int n)
{
    // Values fall from step to step and the subtractive pairs are steps of their own, so repeated
    // subtraction is enough: 94 takes XC, and the 4 left over takes IV, giving XCIV.
    static constexpr struct
    {
        int value;
        const char *numeral;
    } kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                  {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                  {5, "V"},    {4, "IV"},   {1, "I"}};
    QString numeral;
    for (const auto &step : kSteps) {
        for (; n >= step.value; n -= step.value)
            numeral += QLatin1String(step.numeral);
    }
    return numeral;
}

void InitFixedTables(AppState &state)
{
    state.Repositioning = false;
    state.GotoPending = false;
    for (int i = 1; i <= kFeastCount; ++i) {
        const FeastText &feast = kFeasts[i - 1];
        state.FeastCalendar[i] = {QLatin1String(feast.name), QLatin1String(feast.startDate)};
    }
    // The longest numerals in this range, LXXXVIII (88) and CXXXVIII (138), have exactly 8
    // characters. leftJustified does not shorten a longer text, so a higher section count could
    // break the fixed width.
    for (int n = 1; n <= kSectionCount; ++n)
        state.SectionNumerals[n] = romanNumeral(n).leftJustified(kNumeralWidth);
}
