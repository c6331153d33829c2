// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixturebook.h"
#include "sharedfixtures.h"
#include "tools/lockedbook.h"
#include "tools/mergenotes.h"
#include "tools/notehistorycommands.h"

#include "data/booklock.h"
#include "data/notehistory.h"
#include "data/sqlite.h"

#include <QDateTime>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>

using NoteHistory::keepBoth;

namespace {

struct ToolResult
{
    int status = -1;
    QString out;
    QString err;
};

ToolResult bookTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(ORSAVINE_BOOK_TOOL), arguments);
    ToolResult result;
    if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = tool.exitCode();
    result.out = QString::fromUtf8(tool.readAllStandardOutput());
    result.err = QString::fromUtf8(tool.readAllStandardError());
    return result;
}

// The texts kept of section `id`, oldest first, read straight from the file.
QVariantList keptNotes(const QString &path, qint64 id)
{
    SqliteConnection connection;
    QString error;
    QVariantList notes;
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return notes;
    SqliteStatement select(connection, QStringLiteral("SELECT note FROM tblNoteHistory WHERE "
                                                      "section = ? ORDER BY ID"));
    select.bind(1, id);
    while (select.step())
        notes.append(select.column(0));
    return notes;
}

// Keeps `note` as a version of section `id`, as the program does when it replaces a note.
bool keepVersion(const QString &path, qint64 id, const QVariant &note)
{
    SqliteConnection connection;
    QString error;
    return connection.open(path, SQLITE_OPEN_READWRITE, &error)
           && NoteHistory::keep(connection, id, note, &error);
}

QList<FixtureSection> sectionsWithNotes(const QVariantList &notes)
{
    QList<FixtureSection> sections = plainSections(int(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i)
        sections[i].note = notes[i];
    return sections;
}

QString originOf(const QString &path)
{
    return QStringLiteral("from ") + QFileInfo(path).absoluteFilePath();
}

} // namespace

class tst_NoteHistory : public QObject
{
    Q_OBJECT

private slots:
    void keptTextsUndoKeepBoth_data();
    void keptTextsUndoKeepBoth();
    void mergeNoteCases_data();
    void mergeNoteCases();
    void mergeNotesFileCases();
    void mergingTwiceChangesNothing();
    void mergingBothWaysKeepsEveryTextAndSettles();
    void mergeTellsWhatItCannotCarry();
    void mergeIsOneTransaction();
    void mergeReadsAReadOnlyFrom();
    void historyListsSectionTimeAndFirstLine();
    void localTimesAsQtConvertsThem_data();
    void localTimesAsQtConvertsThem();
    void historyFirstLineOfLongNotes_data();
    void historyFirstLineOfLongNotes();
    void restoreBringsBackAVersionAndKeepsTheCurrent();
    void restoreOfTheCurrentTextChangesNothing();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreIsOneTransaction();
    void oneNumeralForTwoSectionsIsRefused();
    void refusedWhileTheProgramHasTheBook_data();
    void refusedWhileTheProgramHasTheBook();
    void lockOfAGoneProcessIsNoRefusal();
    void bookIsLockedWhileTheToolWrites();
    void notABook_data();
    void notABook();
    void wrongArguments_data();
    void wrongArguments();
    void helpOfEachCommand_data();
    void helpOfEachCommand();
};

void tst_NoteHistory::keptTextsUndoKeepBoth_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("origins");
    QTest::newRow("own text only")
        << "A note\n\nwith lines" << QStringList{"A note\n\nwith lines"} << QStringList{""};
    QTest::newRow("one added") << keepBoth("mine", "from /a/B.mdb", "theirs")
                               << QStringList{"mine", "theirs"} << QStringList{"", "from /a/B.mdb"};
    QTest::newRow("two added, one empty")
        << keepBoth(keepBoth("mine\n", "from X", ""), "from Y", "last")
        << QStringList{"mine\n", "", "last"} << QStringList{"", "from X", "from Y"};
    QTest::newRow("origin with a line break")
        << keepBoth("mine", "from /a\nb.mdb", "theirs") << QStringList{"mine", "theirs"}
        << QStringList{"", "from /a b.mdb"};
    QTest::newRow("a CR LF note") << "my\r\nnote\r\n\r\n-------- from X --------\r\ntheirs\r\ntoo"
                                  << QStringList{"my\r\nnote", "theirs\r\ntoo"}
                                  << QStringList{"", "from X"};
    QTest::newRow("their CR LF lines in a note of one line")
        << "mine\r\n\r\n-------- from X --------\r\ntheirs\r\ntoo"
        << QStringList{"mine", "theirs\r\ntoo"} << QStringList{"", "from X"};
    QTest::newRow("mark turned CR LF in a LF note")
        << "my\nnote\r\n\r\n-------- from X --------\r\ntheirs" << QStringList{"my\nnote", "theirs"}
        << QStringList{"", "from X"};
    QTest::newRow("dashes without the blank line are text")
        << "mine\n-------- not a mark --------\nmore"
        << QStringList{"mine\n-------- not a mark --------\nmore"} << QStringList{""};
}

void tst_NoteHistory::keptTextsUndoKeepBoth()
{
    QFETCH(QString, note);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, origins);
    const QList<NoteHistory::KeptText> kept = NoteHistory::keptTexts(note);
    QStringList foundTexts;
    QStringList foundOrigins;
    QString joined = kept.first().text;
    for (const NoteHistory::KeptText &each : kept) {
        foundTexts.append(each.text);
        foundOrigins.append(each.origin);
        if (&each != &kept.first())
            joined = keepBoth(joined, each.origin, each.text);
    }
    QCOMPARE(foundTexts, texts);
    QCOMPARE(foundOrigins, origins);
    if (!note.contains(QStringLiteral("/a\nb")) && !note.contains(QStringLiteral("my\nnote")))
        QCOMPARE(joined, note);
}

void tst_NoteHistory::mergeNoteCases_data()
{
    QTest::addColumn<QVariant>("into");
    QTest::addColumn<QVariant>("from");
    QTest::addColumn<MergeOutcome>("outcome");
    QTest::addColumn<QVariant>("note");
    const QVariant none;
    const QString origin = QStringLiteral("from /m/A.mdb");
    QTest::newRow("only in FROM") << none << QVariant("A") << MergeOutcome::Copied << QVariant("A");
    QTest::newRow("only in INTO") << QVariant("B") << none << MergeOutcome::OnlyInInto
                                  << QVariant("B");
    QTest::newRow("equal") << QVariant("Same\n") << QVariant("Same\n") << MergeOutcome::Same
                           << QVariant("Same\n");
    QTest::newRow("different") << QVariant("B") << QVariant("A") << MergeOutcome::BothKept
                               << QVariant(keepBoth("B", origin, "A"));
    QTest::newRow("empty INTO, NULL FROM")
        << QVariant("") << none << MergeOutcome::NoNote << QVariant("");
    QTest::newRow("NULL INTO, empty FROM") << none << QVariant("") << MergeOutcome::NoNote << none;
    QTest::newRow("emptied INTO, NULL FROM")
        << QVariant(" ") << none << MergeOutcome::NoNote << QVariant(" ");
    QTest::newRow("emptied FROM") << QVariant("B") << QVariant(" ") << MergeOutcome::OnlyInInto
                                  << QVariant("B");
    QTest::newRow("empty INTO") << QVariant("") << QVariant("A") << MergeOutcome::Copied
                                << QVariant("A");
    QTest::newRow("FROM already kept in INTO")
        << QVariant(keepBoth("B", "from elsewhere", "A")) << QVariant("A")
        << MergeOutcome::AlreadyKept << QVariant(keepBoth("B", "from elsewhere", "A"));
    QTest::newRow("FROM already kept, the mark turned CR LF")
        << QVariant("B\r\n\r\n-------- from elsewhere --------\r\nA") << QVariant("A")
        << MergeOutcome::AlreadyKept << QVariant("B\r\n\r\n-------- from elsewhere --------\r\nA");
    QTest::newRow("FROM already kept with other line ends")
        << QVariant(keepBoth("B", "from elsewhere", "A\r\nmore")) << QVariant("A\nmore")
        << MergeOutcome::AlreadyKept << QVariant(keepBoth("B", "from elsewhere", "A\r\nmore"));
    QTest::newRow("equal but for the line ends")
        << QVariant("Same\r\nnote") << QVariant("Same\nnote") << MergeOutcome::Same
        << QVariant("Same\r\nnote");
    QTest::newRow("FROM holds INTO's text under its own mark")
        << QVariant("B") << QVariant(keepBoth("A", "from /h/B.mdb", "B")) << MergeOutcome::BothKept
        << QVariant(keepBoth("B", origin, "A"));
    QTest::newRow("FROM's added texts keep their origin")
        << QVariant("B") << QVariant(keepBoth("A", "from /c/C.mdb", "C")) << MergeOutcome::BothKept
        << QVariant(keepBoth(keepBoth("B", origin, "A"), "from /c/C.mdb", "C"));
}

void tst_NoteHistory::mergeNoteCases()
{
    QFETCH(QVariant, into);
    QFETCH(QVariant, from);
    QFETCH(MergeOutcome, outcome);
    QFETCH(QVariant, note);
    const MergedNote merged = mergeNote(into, from, QStringLiteral("from /m/A.mdb"));
    QCOMPARE(merged.outcome, outcome);
    QCOMPARE(merged.note.isNull(), note.isNull());
    QCOMPARE(merged.note.toString(), note.toString());
}

void tst_NoteHistory::mergeNotesFileCases()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("A.mdb");
    const QString into = dir.filePath("B.mdb");
    // Sections: only in FROM, only in INTO, equal, different, empty versus NULL both ways.
    QVERIFY(writeFixtureBook(
        from, sectionsWithNotes({"From A", QVariant(), "Same", "Mine in A", QVariant(), ""})));
    QVERIFY(writeFixtureBook(
        into, sectionsWithNotes({QVariant(), "Only B", "Same", "Mine in B", "", QVariant()})));
    const QByteArray fromBytes = fileBytes(from);

    QStringList lines;
    QString error;
    QVERIFY2(mergeNotes(from, into, &lines, &error), qPrintable(error));
    QCOMPARE(lines, (QStringList{
                        "FROM is " + from + ", INTO is " + into + ".",
                        "I: copied: INTO had no note",
                        "II: left as it was: a note only in INTO",
                        "III: left as it was: the same text in both",
                        "IV: both kept: FROM's text added under a marked line, INTO's earlier "
                        "note kept in its history",
                        "1 copied, 1 both kept, 2 left as they were.",
                    }));
    QCOMPARE(storedNote(into, 1), QVariant("From A"));
    QCOMPARE(storedNote(into, 2), QVariant("Only B"));
    QCOMPARE(storedNote(into, 3), QVariant("Same"));
    QCOMPARE(storedNote(into, 4).toString(), keepBoth("Mine in B", originOf(from), "Mine in A"));
    QCOMPARE(storedNote(into, 5), QVariant(""));
    QVERIFY(storedNote(into, 6).isNull());
    QCOMPARE(keptNotes(into, 1), QVariantList{QVariant()});
    QCOMPARE(keptNotes(into, 4), QVariantList{"Mine in B"});
    for (qint64 id : {2, 3, 5, 6})
        QVERIFY(keptNotes(into, id).isEmpty());
    QCOMPARE(fileBytes(from), fromBytes);
}

void tst_NoteHistory::mergingTwiceChangesNothing()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("A.mdb");
    const QString into = dir.filePath("B.mdb");
    QVERIFY(writeFixtureBook(from, sectionsWithNotes({"From A", "Mine in A", "Same"})));
    QVERIFY(writeFixtureBook(into, sectionsWithNotes({QVariant(), "Mine in B", "Same"})));
    QStringList lines;
    QString error;
    QVERIFY2(mergeNotes(from, into, &lines, &error), qPrintable(error));
    const QByteArray merged = fileBytes(into);

    const ToolResult again = bookTool({"merge-notes", from, into});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, "FROM is " + from + ", INTO is " + into
                            + ".\n"
                              "I: left as it was: the same text in both\n"
                              "II: left as it was: INTO's note already holds FROM's text\n"
                              "III: left as it was: the same text in both\n"
                              "0 copied, 0 both kept, 3 left as they were; INTO was not "
                              "changed.\n");
    QCOMPARE(fileBytes(into), merged);
}

void tst_NoteHistory::mergingBothWaysKeepsEveryTextAndSettles()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("home/Vestorin.mdb");
    const QString b = dir.filePath("work/Vestorin.mdb");
    QVERIFY(QDir().mkpath(dir.filePath("home")) && QDir().mkpath(dir.filePath("work")));
    QVERIFY(writeFixtureBook(a, sectionsWithNotes({"Home one", "Both", QVariant(), "Home four"})));
    QVERIFY(writeFixtureBook(b, sectionsWithNotes({"Work one", "Both", "Work three", ""})));
    QStringList lines;
    QString error;
    QVERIFY2(mergeNotes(a, b, &lines, &error), qPrintable(error));
    QVERIFY2(mergeNotes(b, a, &lines, &error), qPrintable(error));

    const QStringList texts = {"Home one", "Work one", "Both", "Work three", "Home four"};
    for (const QString &book : {a, b}) {
        QString all;
        for (qint64 id = 1; id <= 4; ++id)
            all += storedNote(book, id).toString() + QLatin1Char('\n');
        for (const QString &text : texts)
            QVERIFY2(all.contains(text), qPrintable(book + ": " + text));
    }
    QCOMPARE(storedNote(a, 1).toString(), keepBoth("Home one", originOf(b), "Work one"));
    QCOMPARE(storedNote(b, 1).toString(), keepBoth("Work one", originOf(a), "Home one"));

    const QByteArray settledA = fileBytes(a);
    const QByteArray settledB = fileBytes(b);
    lines.clear();
    QVERIFY2(mergeNotes(a, b, &lines, &error), qPrintable(error));
    QVERIFY2(mergeNotes(b, a, &lines, &error), qPrintable(error));
    QCOMPARE(fileBytes(a), settledA);
    QCOMPARE(fileBytes(b), settledB);
    QCOMPARE(lines.filter("INTO was not changed").size(), 2);
}

void tst_NoteHistory::mergeTellsWhatItCannotCarry()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("A.mdb");
    const QString into = dir.filePath("B.mdb");
    QVERIFY(writeFixtureBook(from, sectionsWithNotes({"A1", QVariant(), "A3"})));
    QVERIFY(writeFixtureBook(into, sectionsWithNotes({QVariant(), "B2"})));
    QStringList lines;
    QString error;
    QVERIFY2(mergeNotes(from, into, &lines, &error), qPrintable(error));
    QCOMPARE(lines.mid(1),
             (QStringList{"I: copied: INTO had no note", "II: left as it was: a note only in INTO",
                          "III: not carried: INTO has no section with ID 3",
                          "1 copied, 0 both kept, 1 left as they were, 1 not "
                          "carried."}));

    // A book whose IDs repeat cannot be matched section by section.
    const QString twice = dir.filePath("twice.mdb");
    QVERIFY(executeSql(twice, "CREATE TABLE tblMain (ID INTEGER, page INTEGER, roman TEXT, body "
                              "TEXT, note TEXT); INSERT INTO tblMain VALUES (1, 3, 'I', 'B', 'x'), "
                              "(1, 4, 'I', 'B', 'y')"));
    const QByteArray before = fileBytes(into);
    QVERIFY(!mergeNotes(twice, into, &lines, &error));
    QCOMPARE(error, twice + ": its sections cannot be matched by ID: ID 1 is there twice");
    QVERIFY(!mergeNotes(from, twice, &lines, &error));
    QCOMPARE(error, twice + ": its sections cannot be matched by ID: ID 1 is there twice");
    QCOMPARE(fileBytes(into), before);
}

void tst_NoteHistory::mergeIsOneTransaction()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("A.mdb");
    const QString into = dir.filePath("B.mdb");
    QVERIFY(writeFixtureBook(from, sectionsWithNotes({"A1", "A2", "A3"})));
    QVERIFY(writeFixtureBook(into, sectionsWithNotes({QVariant(), "B2", QVariant()})));
    // A failure after the first sections are written.
    QVERIFY(executeSql(into, checkOnTblMain("ID <> 3 OR note IS NULL", "the disk is full")));
    const QByteArray before = fileBytes(into);
    QStringList lines;
    QString error;
    QVERIFY(!mergeNotes(from, into, &lines, &error));
    QCOMPARE(error, into + ": CHECK constraint failed: the disk is full");
    QVERIFY(lines.isEmpty());
    QCOMPARE(fileBytes(into), before);
    QVERIFY(storedNote(into, 1).isNull());
    QVERIFY(keptNotes(into, 1).isEmpty());
}

void tst_NoteHistory::mergeReadsAReadOnlyFrom()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("stick/A.mdb");
    const QString into = dir.filePath("B.mdb");
    QVERIFY(QDir().mkpath(dir.filePath("stick")));
    QVERIFY(writeFixtureBook(from, sectionsWithNotes({"A1"})));
    QVERIFY(writeFixtureBook(into, sectionsWithNotes({QVariant()})));
    QVERIFY(::chmod(qPrintable(from), 0444) == 0
            && ::chmod(qPrintable(dir.filePath("stick")), 0555) == 0);
    const QByteArray fromBytes = fileBytes(from);
    QStringList lines;
    QString error;
    const bool merged = mergeNotes(from, into, &lines, &error);
    ::chmod(qPrintable(dir.filePath("stick")), 0755);
    QVERIFY2(merged, qPrintable(error));
    QCOMPARE(storedNote(into, 1), QVariant("A1"));
    QCOMPARE(fileBytes(from), fromBytes);
    QCOMPARE(entriesOf(dir.filePath("stick")), QStringList{"A.mdb"});
}

void tst_NoteHistory::historyListsSectionTimeAndFirstLine()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QList<FixtureSection> sections = plainSections(12);
    sections[11].note = "Now";
    QVERIFY(writeFixtureBook(book, sections));
    QVERIFY(executeSql(book,
                       "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section "
                       "INTEGER, saved TEXT, note TEXT);"
                       "INSERT INTO tblNoteHistory VALUES (1, 12, '2026-12-20T09:05:00.250Z', "
                       "'First thought\nsecond line');"
                       "INSERT INTO tblNoteHistory VALUES (2, 2, '2026-12-21T18:30:00Z', "
                       "NULL);"
                       "INSERT INTO tblNoteHistory VALUES (10, 12, '2026-12-22T07:00:00Z', "
                       "'  \n  Second thought, after a blank line');"
                       // A terminal gets no control character from the file.
                       "INSERT INTO tblNoteHistory VALUES (11, 2, 'not a time', char(27) || "
                       "'[2JA very long line of a note that goes on well past the width of one "
                       "line of the listing');"));
    const auto local = [](const QString &utc) {
        return QDateTime::fromString(utc, Qt::ISODate)
            .toLocalTime()
            .toString("yyyy-MM-dd HH:mm:ss");
    };

    const ToolResult all = bookTool({"history", book});
    QCOMPARE(all.status, 0);
    QCOMPARE(all.out, "Section  Version  Replaced             Text before\n"
                      "II             2  "
                          + local("2026-12-21T18:30:00Z")
                          + "  (no note)\n"
                            "II            11  not a time           [2JA very long line of a "
                            "note that goes on well past the wid …\n"
                            "XII            1  "
                          + local("2026-12-20T09:05:00Z")
                          + "  First thought …\n"
                            "XII           10  "
                          + local("2026-12-22T07:00:00Z")
                          + "  Second thought, after a blank line\n");

    QStringList lines;
    QString error;
    QVERIFY2(listHistory(book, "xii", &lines, &error), qPrintable(error));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith("XII            1  "));
    lines.clear();
    QVERIFY2(listHistory(book, "5", &lines, &error), qPrintable(error));
    QCOMPARE(lines, QStringList{"No earlier version of the note of section V is kept."});
}

void tst_NoteHistory::localTimesAsQtConvertsThem_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone :
         {"Europe/London", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata", "UTC"})
        QTest::newRow(zone) << QByteArray(zone);
}

void tst_NoteHistory::localTimesAsQtConvertsThem()
{
    QFETCH(QByteArray, zone);
    const QByteArray ownZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restoreZone = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", ownZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    qputenv("TZ", zone);
    tzset();
    LocalTimes localTime;
    // Around the changes of summer time, a day's end, a year's end, and times kept otherwise.
    for (const char *saved :
         {"2026-03-29T00:59:59.999Z", "2026-03-29T01:00:00.000Z", "2026-10-25T00:59:59.000Z",
          "2026-10-25T01:00:00.000Z", "2026-03-08T06:59:59.500Z", "2026-03-08T07:00:00.000Z",
          "2026-11-01T05:59:59.000Z", "2026-11-01T06:00:00.000Z", "2026-04-04T14:59:59.000Z",
          "2026-04-04T15:00:00.000Z", "2026-12-31T23:59:59.999Z", "1969-12-31T23:59:59.000Z",
          "2026-06-15T12:00:00Z", "2026-06-15T12:00:00.000+02:00"}) {
        const QString time = QString::fromLatin1(saved);
        QCOMPARE(localTime(time), QDateTime::fromString(time, Qt::ISODateWithMs)
                                      .toLocalTime()
                                      .toString("yyyy-MM-dd HH:mm:ss"));
    }
    QCOMPARE(localTime("not a time"), QString("not a time"));
    QCOMPARE(localTime("2026-13-01T00:00:00.000Z"), QString("2026-13-01T00:00:00.000Z"));
}

void tst_NoteHistory::historyFirstLineOfLongNotes_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("line");
    QTest::newRow("one long line") << QString(300, 'x') << QString(60, 'x') + " …";
    QTest::newRow("more after many blanks") << "abc" + QString(300, ' ') + "\r\ndef"
                                            << "abc …";
    QTest::newRow("many blanks first") << QString(500, ' ') + "\r\n\tlate"
                                       << "late";
    QTest::newRow("blanks alone") << QString(500, ' ') << "(no note)";
    QTest::newRow("a long note of short lines")
        << QString("A line\r\n").repeated(5000) << "A line …";
    // Whether more follows is only known past the blanks that fill the beginning of the note.
    QTest::newRow("one short line, then only blanks") << "abc" + QString(5000, ' ') << "abc";
    QTest::newRow("a second line after many blanks") << "abc\n" + QString(5000, ' ') + "def"
                                                     << "abc …";
    QTest::newRow("many wide blanks first") << QString(5000, QChar(0x3000)) + "\nlate"
                                            << "late";
    QTest::newRow("wide blanks alone") << QString(5000, QChar(0x3000)) << "(no note)";
}

void tst_NoteHistory::historyFirstLineOfLongNotes()
{
    QFETCH(QString, note);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(1)));
    QVERIFY(keepVersion(book, 1, note));
    QStringList lines;
    QString error;
    QVERIFY2(listHistory(book, "I", &lines, &error), qPrintable(error));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].mid(lines[1].lastIndexOf("  ") + 2), line);
    QCOMPARE(firstLineOf(note), line);
}

void tst_NoteHistory::restoreBringsBackAVersionAndKeepsTheCurrent()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QList<FixtureSection> sections = plainSections(3);
    sections[1].note = "Third text";
    QVERIFY(writeFixtureBook(book, sections));
    QVERIFY(keepVersion(book, 2, QVariant()));
    QVERIFY(keepVersion(book, 2, "First text"));
    QVERIFY(keepVersion(book, 3, "Of another section"));

    const ToolResult restored = bookTool({"restore", book, "II", "2"});
    QCOMPARE(restored.status, 0);
    QVERIFY2(restored.out.startsWith("Section II: version 2 ("), qPrintable(restored.out));
    QVERIFY2(restored.out.endsWith(" is its note again; the note it replaced is kept as version "
                                   "4.\n"),
             qPrintable(restored.out));
    QCOMPARE(storedNote(book, 2), QVariant("First text"));
    QCOMPARE(keptNotes(book, 2), (QVariantList{QVariant(), "First text", "Third text"}));

    // The restore is undone the same way; a version of no note brings back none.
    QStringList lines;
    QString error;
    QVERIFY2(restoreNote(book, "2", 4, &lines, &error), qPrintable(error));
    QCOMPARE(storedNote(book, 2), QVariant("Third text"));
    QVERIFY2(restoreNote(book, "ii", 1, &lines, &error), qPrintable(error));
    QVERIFY(storedNote(book, 2).isNull());
    QCOMPARE(keptNotes(book, 2),
             (QVariantList{QVariant(), "First text", "Third text", "First text", "Third text"}));
    QCOMPARE(keptNotes(book, 3), QVariantList{"Of another section"});
}

void tst_NoteHistory::restoreOfTheCurrentTextChangesNothing()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, sectionsWithNotes({" "})));
    QVERIFY(keepVersion(book, 1, QVariant()));
    const QByteArray before = fileBytes(book);
    QStringList lines;
    QString error;
    QVERIFY2(restoreNote(book, "I", 1, &lines, &error), qPrintable(error));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith("; nothing was changed."), qPrintable(lines.first()));
    QCOMPARE(fileBytes(book), before);
}

void tst_NoteHistory::restoreRefusals_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<qint64>("version");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such section") << "XL" << qint64(1) << "there is no section XL";
    QTest::newRow("no such ID") << "40" << qint64(1) << "there is no section 40";
    QTest::newRow("version of another section")
        << "I" << qint64(2)
        << "section I has no version 2 (orsavine-book history shows its versions)";
    QTest::newRow("no such version")
        << "II" << qint64(9)
        << "section II has no version 9 (orsavine-book history shows its versions)";
}

void tst_NoteHistory::restoreRefusals()
{
    QFETCH(QString, section);
    QFETCH(qint64, version);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, sectionsWithNotes({"One", "Two"})));
    QVERIFY(keepVersion(book, 1, "Old one"));
    QVERIFY(keepVersion(book, 2, "Old two"));
    const QByteArray before = fileBytes(book);
    QStringList lines;
    QString reason;
    QVERIFY(!restoreNote(book, section, version, &lines, &reason));
    QCOMPARE(reason, book + ": " + error);
    QVERIFY(lines.isEmpty());
    QCOMPARE(fileBytes(book), before);
}

// Which of the two the reader meant cannot be told: neither is listed or changed.
void tst_NoteHistory::oneNumeralForTwoSectionsIsRefused()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, {{1, 3, "V", "A", "One"}, {2, 4, " v ", "B", "Two"}}));
    QVERIFY(keepVersion(book, 1, "Old one"));
    QVERIFY(keepVersion(book, 2, "Old two"));
    const QByteArray before = fileBytes(book);
    QStringList lines;
    QString error;
    QVERIFY(!listHistory(book, "V", &lines, &error));
    QCOMPARE(error, book + ": more than one section answers to V");
    QVERIFY(!restoreNote(book, "v", 2, &lines, &error));
    QCOMPARE(error, book + ": more than one section answers to v");
    QVERIFY(lines.isEmpty());
    QCOMPARE(fileBytes(book), before);
}

void tst_NoteHistory::restoreIsOneTransaction()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, sectionsWithNotes({"Now"})));
    QVERIFY(keepVersion(book, 1, "Before"));
    QVERIFY(executeSql(book, checkOnTblMain("note = 'Now'", "the disk is full")));
    QStringList lines;
    QString error;
    QVERIFY(!restoreNote(book, "I", 1, &lines, &error));
    QCOMPARE(error, book + ": CHECK constraint failed: the disk is full");
    QCOMPARE(storedNote(book, 1), QVariant("Now"));
    QCOMPARE(keptNotes(book, 1), QVariantList{"Before"});
}

void tst_NoteHistory::refusedWhileTheProgramHasTheBook_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("history") << QStringList{"history", "B.mdb"};
    QTest::newRow("history of a section") << QStringList{"history", "B.mdb", "I"};
    QTest::newRow("restore") << QStringList{"restore", "B.mdb", "I", "1"};
    QTest::newRow("merge-notes") << QStringList{"merge-notes", "A.mdb", "B.mdb"};
}

void tst_NoteHistory::refusedWhileTheProgramHasTheBook()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(writeFixtureBook(dir.filePath("A.mdb"), sectionsWithNotes({"From A"})));
    QVERIFY(writeFixtureBook(dir.filePath("B.mdb"), sectionsWithNotes({"In B"})));
    QVERIFY(keepVersion(dir.filePath("B.mdb"), 1, "Old B"));
    const QByteArray before = fileBytes(dir.filePath("B.mdb"));
    for (QString &argument : arguments) {
        if (argument.endsWith(".mdb"))
            argument = dir.filePath(argument);
    }

    auto program = std::make_unique<BookLock>(dir.filePath("B.mdb"), BookLock::Holder::Program);
    QVERIFY(program->tryLock());
    const ToolResult refused = bookTool(arguments);
    QCOMPARE(refused.status, 1);
    // The refusal names who holds the book, as the lock file says.
    QVERIFY2(refused.err.startsWith("orsavine-book: " + dir.filePath("B.mdb")
                                    + ": Orsavine has this book open (or another orsavine-book "
                                      "is at work on it). Close Orsavine and try again. The book "
                                      "is held by "),
             qPrintable(refused.err));
    QVERIFY2(
        refused.err.contains(", process " + QString::number(QCoreApplication::applicationPid())),
        qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(fileBytes(dir.filePath("B.mdb")), before);

    program.reset();
    const ToolResult done = bookTool(arguments);
    QCOMPARE(done.status, 0);
    QVERIFY(done.err.isEmpty());
    QVERIFY(!QFileInfo::exists(bookLockPath(dir.filePath("B.mdb"))));
}

void tst_NoteHistory::lockOfAGoneProcessIsNoRefusal()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, sectionsWithNotes({"Now"})));
    QVERIFY(keepVersion(book, 1, "Before"));
    // What a program that was killed leaves behind: a lock naming a process that is gone (no
    // process has a number this high).
    QFile lock(bookLockPath(book));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("999999999\n" ORSAVINE_BOOK_TOOL "\n\n");
    lock.close();

    const ToolResult restored = bookTool({"restore", book, "I", "1"});
    QCOMPARE(restored.status, 0);
    QCOMPARE(storedNote(book, 1), QVariant("Before"));
}

void tst_NoteHistory::bookIsLockedWhileTheToolWrites()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, sectionsWithNotes({"Now"})));
    QString error;
    {
        LockedBook tool;
        QVERIFY2(tool.open(book, true, &error), qPrintable(error));
        BookLock program(book, BookLock::Holder::Program);
        QVERIFY(!program.tryLock());
        QVERIFY2(program.holder().contains(", process "
                                           + QString::number(QCoreApplication::applicationPid())),
                 qPrintable(program.holder()));
    }
    BookLock program(book, BookLock::Holder::Program);
    QVERIFY(program.tryLock());
}

void tst_NoteHistory::notABook_data()
{
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QString>("intoName");
    QTest::addColumn<QString>("error");
    QTest::newRow("FROM missing") << "none.mdb"
                                  << "B.mdb"
                                  << "none.mdb: there is no such file";
    QTest::newRow("FROM without tblMain") << "other.db"
                                          << "B.mdb"
                                          << "other.db: it has no table tblMain";
    QTest::newRow("FROM not a database")
        << "text.mdb"
        << "B.mdb"
        << "text.mdb: it is not a book database (file is not a database)";
    QTest::newRow("FROM a folder") << "folder"
                                   << "B.mdb"
                                   << "folder: it is not a file";
    QTest::newRow("FROM a FIFO") << "fifo"
                                 << "B.mdb"
                                 << "fifo: it is not a file";
    QTest::newRow("INTO without tblMain") << "B.mdb"
                                          << "other.db"
                                          << "other.db: it has no table tblMain";
    QTest::newRow("INTO damaged") << "B.mdb"
                                  << "damaged.mdb"
                                  << "damaged.mdb: it is damaged (database disk image is "
                                     "malformed)";
}

void tst_NoteHistory::notABook()
{
    QFETCH(QString, fromName);
    QFETCH(QString, intoName);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(writeFixtureBook(dir.filePath("B.mdb"), sectionsWithNotes({"In B"})));
    QVERIFY(executeSql(dir.filePath("other.db"), "CREATE TABLE notes (ID, note)"));
    QFile text(dir.filePath("text.mdb"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(4096, 'x')) == 4096);
    text.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(::mkfifo(qPrintable(dir.filePath("fifo")), 0600) == 0);
    QByteArray damaged = fileBytes(dir.filePath("B.mdb"));
    damaged.replace(4096, 4096, QByteArray(4096, '\xee'));
    QFile damagedFile(dir.filePath("damaged.mdb"));
    QVERIFY(damagedFile.open(QIODevice::WriteOnly) && damagedFile.write(damaged) == damaged.size());
    damagedFile.close();
    const QStringList entries = entriesOf(dir.path());
    const QByteArray intoBytes = fileBytes(dir.filePath(intoName));

    const ToolResult run =
        bookTool({"merge-notes", dir.filePath(fromName), dir.filePath(intoName)});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "orsavine-book: " + dir.path() + '/' + error + '\n');
    QCOMPARE(fileBytes(dir.filePath(intoName)), intoBytes);
    QCOMPARE(entriesOf(dir.path()), entries);
}

void tst_NoteHistory::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("history without BOOK") << QStringList{"history"};
    QTest::newRow("history, one too many") << QStringList{"history", "B.mdb", "I", "1"};
    QTest::newRow("restore without VERSION") << QStringList{"restore", "B.mdb", "I"};
    QTest::newRow("VERSION not a number") << QStringList{"restore", "B.mdb", "I", "first"};
    QTest::newRow("VERSION zero") << QStringList{"restore", "B.mdb", "I", "0"};
    QTest::newRow("merge-notes with one book") << QStringList{"merge-notes", "A.mdb"};
    QTest::newRow("option for a book") << QStringList{"merge-notes", "A.mdb", "--into"};
}

void tst_NoteHistory::wrongArguments()
{
    QFETCH(QStringList, arguments);
    const ToolResult run = bookTool(arguments);
    QCOMPARE(run.status, 64);
    QVERIFY2(run.err.startsWith("orsavine-book: ") && run.err.count('\n') == 1,
             qPrintable(run.err));
}

void tst_NoteHistory::helpOfEachCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::newRow("history") << "history"
                             << "usage: orsavine-book history BOOK [SECTION]\n";
    QTest::newRow("restore") << "restore"
                             << "usage: orsavine-book restore BOOK SECTION VERSION\n";
    QTest::newRow("merge-notes") << "merge-notes"
                                 << "usage: orsavine-book merge-notes FROM INTO\n";
}

void tst_NoteHistory::helpOfEachCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, usage);
    const ToolResult run = bookTool({command, "--help"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(usage), qPrintable(run.out));
    QVERIFY2(run.out.contains("Refused while Orsavine has"), qPrintable(run.out));
    QVERIFY2(!run.out.contains("OUT"), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(tst_NoteHistory)
#include "tst_notehistory.moc"
