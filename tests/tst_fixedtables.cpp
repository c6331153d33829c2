// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appstate.h"
#include "app/fixedtables.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

namespace {

// Reads a numeral by the usual rules, independently of how the program writes one.
int romanValue(const QString &numeral)
{
    const auto digit = [](QChar c) {
        switch (c.unicode()) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        default:
            // An unknown character, such as a padding blank, counts as nothing, so callers check
            // the shape of a numeral separately.
            return 0;
        }
    };
    int total = 0;
    for (qsizetype i = 0; i < numeral.size(); ++i) {
        const int value = digit(numeral[i]);
        // A digit before a larger one is subtracted. XIV gives 10 - 1 + 5 = 14. The size check
        // comes first, so the last digit never looks past the end.
        const bool beforeLarger = i + 1 < numeral.size() && digit(numeral[i + 1]) > value;
        total += beforeLarger ? -value : value;
    }
    return total;
}

AppState filledState()
{
    AppState state;
    // Fills the tables inside the state it is given, so each caller works on its own copy.
    InitFixedTables(state);
    return state;
}

} // namespace

class tst_FixedTables : public QObject
{
    Q_OBJECT

private slots:
    void sectionNumeral_data();
    void sectionNumeral();
    void everyNumeralReadsBackAsItsSection();
    void feastEntry_data();
    void feastEntry();
    void feastsFromGloryToDominionStartNineteenDaysApart();
    void initClearsItsFlagsAndRefillsTheSame();
};

void tst_FixedTables::sectionNumeral_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    // The table's entries are padded with blanks to eight characters, and the expected text
    // includes them.
    QTest::newRow("1") << 1 << "I       ";
    QTest::newRow("4") << 4 << "IV      ";
    QTest::newRow("9") << 9 << "IX      ";
    QTest::newRow("14") << 14 << "XIV     ";
    QTest::newRow("40") << 40 << "XL      ";
    QTest::newRow("49") << 49 << "XLIX    ";
    // LXXXVIII has eight letters, so no blank is left. A longer numeral would not fit the width.
    QTest::newRow("88 fills all") << 88 << "LXXXVIII";
    QTest::newRow("99") << 99 << "XCIX    ";
    QTest::newRow("138 fills all") << 138 << "CXXXVIII";
    QTest::newRow("144") << 144 << "CXLIV   ";
    QTest::newRow("165") << 165 << "CLXV    ";
}

void tst_FixedTables::sectionNumeral()
{
    QFETCH(int, n);
    QFETCH(QString, expected);

    QCOMPARE(filledState().SectionNumerals[n], expected);
    // The function gives the same numeral without the padding.
    QCOMPARE(romanNumeral(n), expected.trimmed());
}

void tst_FixedTables::everyNumeralReadsBackAsItsSection()
{
    const AppState state = filledState();
    // Sections count from 1, so slot 0 stays unused and empty.
    QVERIFY(state.SectionNumerals[0].isEmpty());
    const QRegularExpression shape(QStringLiteral("^[IVXLC]+ *$"));
    // A back-reference to any character repeated four times, which catches forms such as IIII.
    // romanValue() would read that as 4 and let it pass.
    const QRegularExpression fourAlike(QStringLiteral("(.)\\1\\1\\1"));
    for (int n = 1; n <= kSectionCount; ++n) {
        const QString &entry = state.SectionNumerals[n];
        QCOMPARE(entry.size(), 8);
        QVERIFY2(shape.match(entry).hasMatch(), qPrintable(entry));
        // Trimmed first, because the seven blanks after "I" would themselves count as four alike.
        QVERIFY2(!fourAlike.match(entry.trimmed()).hasMatch(), qPrintable(entry));
        QCOMPARE(romanValue(entry.trimmed()), n);
    }
}

void tst_FixedTables::feastEntry_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("startDate");

    QTest::newRow("first") << 1 << "Splendor"
                           << "March 21";
    QTest::newRow("fourth") << 4 << "Grandeur"
                            << "May 17";
    QTest::newRow("fifteenth") << 15 << "Questions"
                               << "December 12";
    // Guards the British spelling against a well-meant correction.
    QTest::newRow("spelt with u") << 16 << "Honour"
                                  << "December 31";
    QTest::newRow("last") << 19 << "Loftiness"
                          << "March 2";
}

void tst_FixedTables::feastEntry()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, startDate);

    const AppState state = filledState();
    QCOMPARE(state.FeastCalendar[index].name, name);
    QCOMPARE(state.FeastCalendar[index].startDate, startDate);
}

void tst_FixedTables::feastsFromGloryToDominionStartNineteenDaysApart()
{
    const AppState state = filledState();
    const auto startIn2023 = [&state](int index) {
        // The table holds only month and day, so a year is added to make a date that can be
        // compared.
        return QDate::fromString(state.FeastCalendar[index].startDate + QStringLiteral(" 2023"),
                                 QStringLiteral("MMMM d yyyy"));
    };
    QDate previous = startIn2023(1);
    QVERIFY(previous.isValid());
    // Stops at 18, because the last entry does not keep the distance: from February 7 to March 2
    // is more than 19 days.
    for (int index = 2; index <= 18; ++index) {
        QDate start = startIn2023(index);
        QVERIFY2(start.isValid(), qPrintable(state.FeastCalendar[index].startDate));
        // After December 31 the next start falls in January, which in 2023 lies before it. Adding
        // a year gives January 19, 2024, 19 days later. The entry after that needs the same step,
        // since previous is now in 2024.
        if (start < previous)
            start = start.addYears(1);
        QCOMPARE(previous.daysTo(start), 19);
        previous = start;
    }
}

void tst_FixedTables::initClearsItsFlagsAndRefillsTheSame()
{
    AppState state;
    // All four are set first, so that a flag found false afterwards was cleared by the call and
    // one found true was left alone.
    state.Repositioning = true;
    state.GotoPending = true;
    state.PageBusy = true;
    state.QueryActive = true;
    InitFixedTables(state);
    QVERIFY(!state.Repositioning);
    QVERIFY(!state.GotoPending);
    QVERIFY(state.PageBusy);
    QVERIFY(state.QueryActive);

    // Taken before the second call, so that the refilled tables have something to be compared
    // with.
    const SectionNumeralTable numerals = state.SectionNumerals;
    const FeastCalendarTable feasts = state.FeastCalendar;
    InitFixedTables(state);
    QCOMPARE(state.SectionNumerals, numerals);
    // Runs from 0 to kFeastCount inclusive, so the slot before the first feast is compared too.
    for (int index = 0; index <= kFeastCount; ++index) {
        QCOMPARE(state.FeastCalendar[index].name, feasts[index].name);
        QCOMPARE(state.FeastCalendar[index].startDate, feasts[index].startDate);
    }
}

// No window is involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_FixedTables)
#include "tst_fixedtables.moc"
