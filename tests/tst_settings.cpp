// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appstate.h"
#include "app/settings.h"
#include "app/settingsconversion.h"
#include "platform/qtsettingsstore.h"
#include "tests/memorysettingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <optional>

namespace {

// Checks how the application's settings travel between AppState and a settings store: the keys and
// defaults asked for, the order of writing, the conversion of stored text, and the INI file on
// disk. LoadSettings and SaveSettings are run against a logging store, a store in memory and the
// real QtSettingsStore. The tests on disk share one file under a temporary configuration folder,
// which is set up once before the first test and cleared of that file before each test or row. The
// conversion functions are also tested directly, without a store.
const QString kSection = QStringLiteral("Settings");
const QString kDefaultCommunity = QStringLiteral("The Local Spiritual Assembly of the Bahá'ís of ");

// Answers every read with its default and keeps (key, default) in the order asked.
class ReadLog : public SettingsStore
{
public:
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue) const override
    {
        reads.append({section + QLatin1Char('/') + key, defaultValue});
        return defaultValue;
    }
    void write(const QString &, const QString &, const QString &) override {}
    bool flush(QString *) override { return true; }

    // Mutable because read() is const in the interface, yet has to record the call.
    mutable QList<QPair<QString, QString>> reads;
};

// Worked out anew on each call, because the location follows XDG_CONFIG_HOME, which initTestCase
// sets. A constant at file level would be filled before that.
QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Vestorin/Vestorin.ini");
}

// Gives the 40 bookmark keys slot by slot, four to a slot: BookMarkText0, BookMarkSection0,
// BookMarkPage0, BookMarkID0, then BookMarkText1. The load and save tests compare against exactly
// this order.
QStringList bookmarkKeys()
{
    QStringList keys;
    for (int n = 0; n < 10; ++n) {
        for (const char *name : {"BookMarkText", "BookMarkSection", "BookMarkPage", "BookMarkID"})
            keys << QLatin1String(name) + QString::number(n);
    }
    return keys;
}

// Each display field and the community name differ from their defaults, so a field that a load or
// save forgets shows up. A new setting should get a value here that differs from its default too.
// The texts hold a comma, accents and trailing blanks, which must survive the INI file. Bookmark
// slots 0 and 8 are filled and the others stay empty.
AppState changedState()
{
    AppState state;
    DisplaySettings &display = state.displaySettings;
    display.FontName = QStringLiteral("DejaVu Sans");
    display.FontSize = 20;
    display.FontBold = -1;
    display.FontItalic = -1;
    display.ParagraphsPerPage = 7;
    display.ForeColor = 255;
    display.BackColor = 0;
    display.NoteHeight = 1200;
    display.ViewNote = false;
    state.communityName = QStringLiteral("The Spiritual Assembly of the Bahá'ís of Årstad ");
    state.bookmarkTable[0] = {QStringLiteral("Unity, and love"), QStringLiteral("XIV     "),
                              QStringLiteral("23"), QStringLiteral("14")};
    state.bookmarkTable[8] = {QStringLiteral("Last slot"), QStringLiteral("CLXV    "),
                              QStringLiteral("310"), QStringLiteral("165")};
    return state;
}

// Returns the lines whose part before the first "=" is the key in any case. More than one line
// means that the file holds the same setting under two spellings.
QStringList linesWithKey(const QString &fileText, const QString &key)
{
    QStringList found;
    const QStringList lines = fileText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The name isn't trimmed, so a key with blanks before its "=" wouldn't be counted.
        if (line.section(QLatin1Char('='), 0, 0).compare(key, Qt::CaseInsensitive) == 0)
            found << line;
    }
    return found;
}

} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyStoreGivesDefaults();
    void loadReadsEveryKeyInOrderWithItsDefault();
    void saveWritesEveryKeyInOrder();
    void roundTrip_data();
    void roundTrip();
    void storedValue_data();
    void storedValue();
    void wholeNumberConversion_data();
    void wholeNumberConversion();
    void booleanConversion_data();
    void booleanConversion();
    void handEditedIniIsReadAndLeftWithOneSpellingPerKey();
    void readAfterWriteOnOneStoreSeesTheWrite();
    void fileReadWithFaultsIsSavedWithoutAlarm_data();
    void fileReadWithFaultsIsSavedWithoutAlarm();
    void failedWriteNamesTheFileAndWhy();

private:
    // A member, so that the folder outlives all the tests. It is deleted along with the test
    // object.
    QTemporaryDir m_config;
};

void tst_Settings::initTestCase()
{
    // A folder of its own, so no other test program shares the settings file.
    QVERIFY(m_config.isValid());
    // Must come before the first use of iniPath() or QtSettingsStore, or the tests would work on
    // the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void tst_Settings::init()
{
    // Qt Test calls init() before each test and each data row, so no row sees a file left by the
    // one before. If there is no file, the call just fails, which does no harm.
    QFile::remove(iniPath());
}

void tst_Settings::emptyStoreGivesDefaults()
{
    const MemorySettingsStore store;
    // Starts from changed values to show that missing keys reset the fields to their defaults and
    // don't leave them as they were.
    AppState state = changedState();
    LoadSettings(store, state);

    const DisplaySettings &display = state.displaySettings;
    QCOMPARE(display.FontName, QStringLiteral("Times New Roman"));
    QCOMPARE(display.FontSize, 12);
    QCOMPARE(display.FontBold, 0);
    QCOMPARE(display.FontItalic, 0);
    QCOMPARE(display.ParagraphsPerPage, 1);
    QCOMPARE(display.ForeColor, 0xFFFFFF);
    QCOMPARE(display.BackColor, 0xFF0000);
    QCOMPARE(display.NoteHeight, 500);
    QCOMPARE(display.ViewNote, true);
    QCOMPARE(state.communityName, kDefaultCommunity);
    QVERIFY(state.bookmarkTable == BookmarkTable{});
}

void tst_Settings::loadReadsEveryKeyInOrderWithItsDefault()
{
    const ReadLog log;
    AppState state;
    LoadSettings(log, state);

    // Keys are compared with case. Loading asks for "Forecolor" and "CommunityName" while saving
    // writes "ForeColor" and "Communityname", so a store has to find keys whatever their case. The
    // two colours are the decimal forms of 0xFFFFFF and 0xFF0000.
    QList<QPair<QString, QString>> expected = {
        {"FontName", "Times New Roman"},
        {"FontSize", "12"},
        {"FontBold", "0"},
        {"FontItalic", "0"},
        {"ParagraphsPerPage", "1"},
        {"Forecolor", "16777215"},
        {"BackColor", "16711680"},
        {"NoteHeight", "500"},
        {"ViewNote", "True"},
        {"CommunityName", kDefaultCommunity},
    };
    for (const QString &key : bookmarkKeys())
        expected.append({key, QString()});
    for (auto &entry : expected)
        entry.first.prepend(kSection + QLatin1Char('/'));
    QCOMPARE(log.reads, expected);
}

void tst_Settings::saveWritesEveryKeyInOrder()
{
    MemorySettingsStore store;
    AppState state = changedState();
    state.displaySettings.FontSize = 9;
    SaveSettings(store, state);

    const QStringList displayKeys = {"ForeColor", "BackColor",    "FontName",          "FontSize",
                                     "FontBold",  "FontItalic",   "ParagraphsPerPage", "NoteHeight",
                                     "ViewNote",  "Communityname"};
    // The list compares names and order together: ten general keys first, then the bookmarks.
    QCOMPARE(store.writeOrder, displayKeys + bookmarkKeys());
    // The save flushes once in all, not once for each key.
    QCOMPARE(store.flushes, 1);

    // Paired by position with displayKeys, so both lists must be changed together. Numbers are
    // written in decimal, and ViewNote as a word.
    const QStringList displayValues = {"255", "0", "DejaVu Sans", "9",     "-1",
                                       "-1",  "7", "1200",        "False", state.communityName};
    for (qsizetype i = 0; i < displayKeys.size(); ++i)
        QCOMPARE(store.entries[i].second, displayValues[i]);
    // The ten general keys take entries 0 to 9, so slot 0 begins at 10 and slot 1, four keys on,
    // at 14.
    QCOMPARE(store.entries[10].second, QStringLiteral("Unity, and love"));
    QCOMPARE(store.entries[11].second, QStringLiteral("XIV     "));
    QCOMPARE(store.entries[14].second, QString()); // slot 1, never used
    // 10 + 10 * 4. Unused slots are written too, as empty text, so a bookmark that was removed
    // doesn't come back from an older save.
    QCOMPARE(store.entries.size(), 50);
}

void tst_Settings::roundTrip_data()
{
    QTest::addColumn<bool>("onDisk");

    QTest::newRow("memory") << false;
    QTest::newRow("INI file") << true;
}

void tst_Settings::roundTrip()
{
    QFETCH(bool, onDisk);

    const AppState saved = changedState();
    AppState loaded;
    if (onDisk) {
        {
            // The inner scope ends this store before the load, which then goes through a new store
            // that has none of the first one's remembered key spellings.
            QtSettingsStore store;
            SaveSettings(store, saved);
        }
        QVERIFY(QFile::exists(iniPath()));
        LoadSettings(QtSettingsStore(), loaded);
    } else {
        MemorySettingsStore store;
        SaveSettings(store, saved);
        // The memory store is its own storage, so here the same object must be read back.
        LoadSettings(store, loaded);
    }

    QVERIFY(loaded.displaySettings == saved.displaySettings);
    QCOMPARE(loaded.communityName, saved.communityName);
    QVERIFY(loaded.bookmarkTable == saved.bookmarkTable);
}

void tst_Settings::storedValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("expected");

    // The key and the text make up the row's name, which shows a failure without looking up the
    // table.
    const auto row = [](const char *key, const char *stored, const QVariant &expected) {
        QTest::addRow("%s \"%s\"", key, stored)
            << QString::fromLatin1(key) << QString::fromLatin1(stored) << expected;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    row("FontSize", "12.5", 12);
    row("FontSize", "13.5", 14);
    row("FontSize", " 14 ", 14);
    row("FontSize", "abc", 12);
    row("FontSize", "", 12);
    // 32767 is the largest size accepted. A number outside the range is replaced by the default,
    // not by the nearest limit.
    row("FontSize", "40000", 12);
    row("FontSize", "32767", 32767);
    row("FontSize", "-3", 12);
    row("FontSize", "0", 12);
    row("ParagraphsPerPage", "0", 1);
    row("ParagraphsPerPage", "11", 1);
    row("ParagraphsPerPage", "10", 10);
    // Rounding comes before the range check: 10.5 becomes 10 and is accepted, while 10.51 becomes
    // 11 and falls back to the default of 1.
    row("ParagraphsPerPage", "10.5", 10);
    row("ParagraphsPerPage", "10.51", 1);
    row("NoteHeight", "-1", 500);
    // Zero is a valid note height, unlike a font size of zero.
    row("NoteHeight", "0", 0);
    row("NoteHeight", "1200", 1200);
    row("ViewNote", "false", false);
    row("ViewNote", "FALSE", false);
    row("ViewNote", "0", false);
    row("ViewNote", "-1", true);
    row("ViewNote", "2", true);
    // "yes" can't be read as a boolean, so the result is the default, which happens to be true.
    row("ViewNote", "yes", true);
    row("ForeColor", "-5", 0xFFFFFF);
    row("ForeColor", "16777216", 0xFFFFFF);
    row("ForeColor", "65280", 0x00FF00);
    row("BackColor", "16777215", 0xFFFFFF);
    row("BackColor", "blue", 0xFF0000);
    // A true value is -1 in the numeric style fields, and the word is accepted as well as the
    // number.
    row("FontBold", "True", -1);
    row("FontBold", "-1", -1);
    row("FontBold", "-32769", 0);
    // Style fields aren't reduced to 0 and -1: -1.5 rounds to the even -2 and is kept.
    row("FontItalic", "-1.5", -2);
}

void tst_Settings::storedValue()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);

    MemorySettingsStore store;
    // The store holds this one key, so the other fields load as defaults and can't affect the
    // result.
    store.write(kSection, key, stored);
    AppState state;
    LoadSettings(store, state);

    const DisplaySettings &display = state.displaySettings;
    // Maps a key to a reader of its field. The numbers are cast to int so that their variants have
    // the same type as the plain literals in the rows.
    const QHash<QString, std::function<QVariant()>> field = {
        {"FontSize",
         [&] {
             return QVariant(int(display.FontSize));
         }},
        {"FontBold",
         [&] {
             return QVariant(int(display.FontBold));
         }},
        {"FontItalic",
         [&] {
             return QVariant(int(display.FontItalic));
         }},
        {"ParagraphsPerPage",
         [&] {
             return QVariant(int(display.ParagraphsPerPage));
         }},
        {"ForeColor",
         [&] {
             return QVariant(int(display.ForeColor));
         }},
        {"BackColor",
         [&] {
             return QVariant(int(display.BackColor));
         }},
        {"NoteHeight",
         [&] {
             return QVariant(int(display.NoteHeight));
         }},
        {"ViewNote",
         [&] {
             return QVariant(display.ViewNote);
         }},
    };
    // A key without an entry above gives an empty function, and calling that throws, so a row with
    // a new key needs an entry too.
    QCOMPARE(field[key](), expected);
}

void tst_Settings::wholeNumberConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<std::optional<qint64>>("expected");

    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const std::optional<qint64> none;
    const auto row = [](const char *text, qint64 minimum, qint64 maximum,
                        std::optional<qint64> expected) {
        QTest::addRow("\"%s\" in %lld..%lld", text, qlonglong(minimum), qlonglong(maximum))
            << QString::fromLatin1(text) << minimum << maximum << expected;
    };
    row("2.5", -100, 100, 2);
    row("3.5", -100, 100, 4);
    row("-2.5", -100, 100, -2);
    // Rounding to even holds below zero as well: -2.5 gives -2 and -3.5 gives -4.
    row("-3.5", -100, 100, -4);
    row("2.50001", -100, 100, 3);
    row("2.49999", -100, 100, 2);
    row("+7", -100, 100, 7);
    row("-0", -100, 100, 0);
    row("007", -100, 100, 7);
    row("5.", -100, 100, 5);
    row(".5", -100, 100, 0);
    row(".51", -100, 100, 1);
    row("\t 42 \t", -100, 100, 42);
    row(" tRUE ", -100, 100, -1);
    row("false", -100, 100, 0);
    // "true" counts as -1, which lies outside 0..100, so the range check refuses it.
    row("true", 0, 100, none);
    row("100.4", -100, 100, 100);
    // Rounds to the even 100 and stays in range. 101.5 becomes 102 and is refused.
    row("100.5", -100, 100, 100);
    row("101.5", -100, 100, none);
    row("-100.6", -100, 100, none);
    // The largest and smallest values must come back exactly. A double can't hold the largest one,
    // so the conversion can't go through floating point.
    row("9223372036854775807", lowest, highest, highest);
    row("-9223372036854775808", lowest, highest, lowest);
    // Rounds up to one more than the type can hold, which must give no value instead of wrapping
    // round.
    row("9223372036854775807.5", lowest, highest, none);
    row("99999999999999999999", lowest, highest, none);
    row("", -100, 100, none);
    row("   ", -100, 100, none);
    row(".", -100, 100, none);
    row("-", -100, 100, none);
    // Group separators and exponents aren't understood, and a number followed by other text is
    // refused as a whole, not read up to that point.
    row("1,000", -10000, 10000, none);
    row("1.2.3", -100, 100, none);
    row("1 2", -100, 100, none);
    row("--1", -100, 100, none);
    row("- 1", -100, 100, none);
    row("1e3", -10000, 10000, none);
    row("12abc", -100, 100, none);
}

void tst_Settings::wholeNumberConversion()
{
    QFETCH(QString, text);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(std::optional<qint64>, expected);

    QCOMPARE(wholeNumber(text, minimum, maximum), expected);
}

void tst_Settings::booleanConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("expected");

    QTest::newRow("True") << "True" << std::optional(true);
    QTest::newRow("mixed case with blanks") << " fALSe " << std::optional(false);
    QTest::newRow("zero with fraction") << "0.000" << std::optional(false);
    // Tested against zero without rounding. As a whole number 0.4 would be 0, and so false.
    QTest::newRow("small fraction") << "0.4" << std::optional(true);
    // No range applies: 24 digits are more than a qint64 holds, yet the number is plainly not
    // zero.
    QTest::newRow("huge number") << "123456789012345678901234" << std::optional(true);
    QTest::newRow("negative zero") << "-0" << std::optional(false);
    QTest::newRow("empty") << "" << std::optional<bool>();
    QTest::newRow("yes") << "yes" << std::optional<bool>();
    QTest::newRow("Truey") << "Truey" << std::optional<bool>();
}

void tst_Settings::booleanConversion()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, expected);

    QCOMPARE(boolean(text), expected);
    // The written form of a value must read back as the same value. Rows without a value have
    // nothing to write.
    if (expected)
        QCOMPARE(boolean(booleanText(*expected)), expected);
}

void tst_Settings::handEditedIniIsReadAndLeftWithOneSpellingPerKey()
{
    // The folder may not exist yet, and opening a file for writing doesn't create it.
    QVERIFY(QDir().mkpath(QFileInfo(iniPath()).path()));
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The keys are in other cases than the program writes, the accents are raw UTF-8 bytes,
        // and the font name has a comma without quotes, which QSettings takes for a list, so the
        // store has to put it together again.
        file.write("[Settings]\n"
                   "forecolor=255\n"
                   "COMMUNITYNAME=The Assembly of the Bah\xc3\xa1'\xc3\xads of Town\n"
                   "fontname=Arial, Narrow\n");
    }

    AppState state;
    {
        QtSettingsStore store;
        LoadSettings(store, state);
        QCOMPARE(state.displaySettings.ForeColor, 255);
        QCOMPARE(state.communityName, QStringLiteral("The Assembly of the Bahá'ís of Town"));
        QCOMPARE(state.displaySettings.FontName, QStringLiteral("Arial, Narrow"));
        SaveSettings(store, state);
    }

    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // One line, in the program's spelling: the save replaced "forecolor" and didn't add a second
    // entry beside it.
    QCOMPARE(linesWithKey(text, QStringLiteral("ForeColor")),
             QStringList{QStringLiteral("ForeColor=255")});
    // Only the number of lines is checked, since a value with a comma may be written in quotes.
    // The reload below checks the value.
    QCOMPARE(linesWithKey(text, QStringLiteral("FontName")).size(), 1);
    const QStringList community = linesWithKey(text, QStringLiteral("CommunityName"));
    QCOMPARE(community.size(), 1);
    QVERIFY2(community[0].startsWith(QStringLiteral("Communityname=")), qPrintable(community[0]));

    AppState reloaded;
    LoadSettings(QtSettingsStore(), reloaded);
    QCOMPARE(reloaded.communityName, state.communityName);
    QCOMPARE(reloaded.displaySettings.FontName, state.displaySettings.FontName);
}

void tst_Settings::readAfterWriteOnOneStoreSeesTheWrite()
{
    // The store keeps each section's spellings once read; a write must not leave them stale.
    QtSettingsStore store;
    const QString section = QStringLiteral("Settings");
    // This read comes first so that the store has already remembered the section, without this
    // key, when the write follows.
    QCOMPARE(store.read(section, QStringLiteral("FontName"), QStringLiteral("absent")),
             QStringLiteral("absent"));
    store.write(section, QStringLiteral("FontName"), QStringLiteral("Arial"));
    QCOMPARE(store.read(section, QStringLiteral("fontname"), QString()), QStringLiteral("Arial"));
    // Writing under another spelling must replace the old value. If both stayed, the read below
    // could still find "Arial".
    store.write(section, QStringLiteral("FONTNAME"), QStringLiteral("Courier"));
    QCOMPARE(store.read(section, QStringLiteral("FontName"), QString()), QStringLiteral("Courier"));
}

void tst_Settings::fileReadWithFaultsIsSavedWithoutAlarm_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[Settings]\nFontSize=14\n");
    QTest::newRow("group without its bracket") << QByteArray("[Settings\nFontSize=14\n");
    QTest::newRow("line without =") << QByteArray("[Settings]\nFontSize=14\njust words\n");
}

void tst_Settings::fileReadWithFaultsIsSavedWithoutAlarm()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(QFileInfo(iniPath()).path()));
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    AppState state;
    QtSettingsStore store;
    LoadSettings(store, state);
    QString problem;
    // Faults that were in the file when it was read must not be reported as a failed save.
    QVERIFY2(SaveSettings(store, state, &problem), qPrintable(problem));

    AppState reloaded;
    LoadSettings(QtSettingsStore(), reloaded);
    // The comparison is with what the first load gave, not with 14, so the test leaves open how
    // much of a faulty file is understood.
    QCOMPARE(reloaded.displaySettings, state.displaySettings);
}

void tst_Settings::failedWriteNamesTheFileAndWhy()
{
    // A file where the settings folder should be: no one can write there, not even root.
    const QString folder = QFileInfo(iniPath()).path();
    // Earlier tests may have left the folder, and the file can't take its name until it is gone.
    QDir(folder).removeRecursively();
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    AppState state;
    QtSettingsStore store;
    QString problem;
    QVERIFY(!SaveSettings(store, state, &problem));
    QCOMPARE(problem, QDir::toNativeSeparators(iniPath()) + ": its folder cannot be written");
    // init() removes the settings file but not a file in the folder's place, which would make
    // later tests on disk fail.
    QVERIFY(QFile::remove(folder));
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
