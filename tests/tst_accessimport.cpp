// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixturebook.h"
#include "sharedfixtures.h"
#include "tools/accessimport.h"
#include "tools/accessreader.h"
#include "tools/jettext.h"

#include "data/sqlite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Tests the Access import at three levels: the text decoding and the building of sections run on
// values written into the test rows, the reader is compared field by field with mdb-json, and
// whole conversions are read back from the SQLite book they produce. Tests that need real Access
// files skip when the fixture folder is not found. The date format below goes to mdb-json for
// dates and times alike, so both arrive as text in the one form that mismatch() compares with the
// reader's strings.
const QString kIsoDate = QStringLiteral("%Y-%m-%d %H:%M:%S");

// The rows of tblMain as `sqlite3 -json` prints them for the fixture's expected output.
QJsonArray storedRows(const QString &path)
{
    // A book that cannot be opened gives an empty array, which convertsBooks() then catches by its
    // count of 12 rows.
    SqliteConnection db;
    QString error;
    if (!db.open(path, SQLITE_OPEN_READONLY, &error))
        return {};
    // The order by ID fixes what an index means: rows.at(3) in convertsBooks() is the record with
    // the fourth smallest ID, in whatever order the rows were inserted.
    SqliteStatement rows(db, "SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID");
    // These names must stand in the order of the SELECT, because the loop pairs names[i] with
    // column i by position alone.
    const QStringList names = {"ID", "page", "roman", "body", "note"};
    QJsonArray result;
    while (rows.step()) {
        QJsonObject row;
        for (int i = 0; i < names.size(); ++i)
            row[names[i]] = QJsonValue::fromVariant(rows.column(i));
        result.append(row);
    }
    return result;
}

// Compares one value of the reader with the one mdb-json printed; empty when they agree.
QString mismatch(const QVariant &mine, const QJsonValue &reference)
{
    // The branch follows the JSON type of the reference, since JSON has fewer types than the
    // reader's variants.
    bool same = false;
    if (reference.isNull() || reference.isUndefined()) {
        // mdb-json leaves NULL fields out, and takes a zero-length text for NULL.
        same = mine.isNull() || (mine.typeId() == QMetaType::QString && mine.toString().isEmpty());
    } else if (reference.isObject()) {
        // Binary values come as an object with base64 text under "$binary"; they are compared as
        // raw bytes, not as text.
        same =
            mine.toByteArray()
            == QByteArray::fromBase64(reference.toObject().value("$binary").toString().toLatin1());
    } else if (reference.isDouble()) {
        // JSON has a single number type, so whole numbers and reals of the reader are both
        // compared as double.
        same = mine.toDouble() == reference.toDouble();
    } else if (reference.isBool()) {
        // The type is checked too, because QVariant would turn a number such as 1 into true and
        // hide a field read as the wrong type.
        same = mine.typeId() == QMetaType::Bool && mine.toBool() == reference.toBool();
    } else {
        // Without the type check a number 5 would pass for the text "5", as toString() converts
        // it.
        same = mine.typeId() == QMetaType::QString && mine.toString() == reference.toString();
    }
    if (same)
        return {};
    // QJsonDocument takes only an array or an object at its top, hence the one-element array
    // around the value. Both sides are cut to 60 characters to keep the message of a long memo
    // readable.
    return QStringLiteral("reader %1, mdb-json %2")
        .arg(mine.toString().left(60),
             QString::fromUtf8(QJsonDocument(QJsonArray{reference}).toJson(QJsonDocument::Compact))
                 .left(60));
}

// Marks every data page of the Jet 4 table whose definition names the field `field` as a
// page of no kind, as a torn write leaves it; the number of pages so damaged.
int loseDataPages(QByteArray &bytes, const QString &field)
{
    constexpr qsizetype kPage = 4096;
    // The length is given in bytes, two for each UTF-16 unit, because the high byte of an ASCII
    // letter is zero and would end a C string: "roman" makes 10 bytes.
    const QByteArray name(reinterpret_cast<const char *>(field.utf16()), field.size() * 2);
    qint32 definition = -1;
    // First pass: finds the page of the table's definition, which starts with the byte 2 and holds
    // the field's name. Only whole pages are looked at, and if several match, the last one counts.
    for (qsizetype page = 0; (page + 1) * kPage <= bytes.size(); ++page) {
        if (bytes.at(page * kPage) == 2 && bytes.mid(page * kPage, kPage).contains(name))
            definition = qint32(page);
    }
    int damaged = 0;
    // Second pass: a definition still at -1 ends the loop at once, so an unknown field damages
    // nothing and gives 0.
    for (qsizetype page = 0; (page + 1) * kPage <= bytes.size() && definition > 0; ++page) {
        // Taken anew for each page, because writing through bytes[] may detach the array and leave
        // an older pointer stale.
        const char *start = bytes.constData() + page * kPage;
        // A data page starts with the byte 1 and holds at offset 4 the page number of its table's
        // definition, so the pages of other tables stay whole.
        if (start[0] == 1 && qFromLittleEndian<qint32>(start + 4) == definition) {
            bytes[page * kPage] = 0;
            ++damaged;
        }
    }
    return damaged;
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name with _data has set up;
// a slot without one runs once.
class tst_AccessImport : public QObject
{
    Q_OBJECT

private slots:
    void decodesStoredText_data();
    void decodesStoredText();
    void sectionsFromTable_data();
    void sectionsFromTable();
    void readerAgreesWithMdbJson_data();
    void readerAgreesWithMdbJson();
    void convertsBooks_data();
    void convertsBooks();
    void refusesFilesWithoutTblMain_data();
    void refusesFilesWithoutTblMain();
    void lostPageIsNoEmptyBook();
};

void tst_AccessImport::decodesStoredText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<JetText>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("code page, ASCII") << QByteArray("Umsatz") << JetText::CodePage1252 << "Umsatz";
    // In code page 1252 the bytes 0x80 to 0x9F are mostly printable, where Latin-1 has control
    // characters: 0x80 is the euro sign, 0x93 and 0x94 are curly quotes and 0x96 is an en dash.
    QTest::newRow("code page, Latin-1 and the 0x80 row")
        << QByteArray("Ums\xe4tze \x80 \x93q\x94 \x96") << JetText::CodePage1252
        << "Umsätze € “q” –";
    // 0x81 has no character in the code page; it must come through as U+0081 rather than be
    // dropped or replaced.
    QTest::newRow("code page, byte Windows leaves undefined")
        << QByteArray("\x81") << JetText::CodePage1252 << QString(QChar(0x81));
    // The explicit length keeps the zero bytes: 12 bytes make 6 characters, the last of them 0x14
    // 0x20, which is U+2014.
    QTest::newRow("UTF-16LE") << QByteArray("C\0a\0f\0\xe9\0 \0\x14 ", 12) << JetText::Unicode
                              << "Café —";
    // The units D83D and DE0F together stand for the one character U+1F60F.
    QTest::newRow("UTF-16LE, a pair of surrogates")
        << QByteArray("\x3d\xd8\x0f\xde", 4) << JetText::Unicode << QString::fromUtf8("😏");
    // The prefix FF FE marks compressed text, in which a character takes one byte instead of two.
    QTest::newRow("compressed") << QByteArray("\xff\xfe"
                                              "First note")
                                << JetText::Unicode << "First note";
    // A zero byte switches between the two forms. After "Caf\xe9 " the first one starts UTF-16LE,
    // so 14 20 and 1C 20 give U+2014 and U+201C; the second switches back, and " x" is again one
    // byte each.
    QTest::newRow("compressed, with an uncompressed run") << QByteArray("\xff\xfe"
                                                                        "Caf\xe9 \0\x14 \x1c \0 x",
                                                                        15)
                                                          << JetText::Unicode << "Café —“ x";
    QTest::newRow("compressed, CR LF") << QByteArray("\xff\xfe"
                                                     "a\r\nb")
                                       << JetText::Unicode << "a\r\nb";
    QTest::newRow("empty") << QByteArray() << JetText::Unicode << "";
}

void tst_AccessImport::decodesStoredText()
{
    QFETCH(QByteArray, stored);
    QFETCH(JetText, encoding);
    QFETCH(QString, text);
    QCOMPARE(decodeJetText(stored, encoding), text);
}

void tst_AccessImport::sectionsFromTable_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QVariantList>("pages");

    const QStringList fields = {"Id", "PAGE", "Roman", "body", "Note", "extra"};
    // Covers several rules at once: field names match in any case, a further field is ignored, a
    // page of blanks counts as no page, and the IDs 3, 1, 2 come out as 1, 2, 3 with their pages
    // moved along.
    QTest::newRow("any case, any order, sorted by ID")
        << fields
        << QList<QVariantList>{{3LL, 7LL, "III", "c", "", 1.5},
                               {1LL, QVariant(), "I", "a", QVariant(), 0},
                               {2LL, QString("  "), "II", "b", "n", 0}}
        << "" << QList<qint64>{1, 2, 3} << QVariantList{QVariant(), QVariant(), 7LL};
    // The text "2" and the real 4.0 are both whole numbers by value and must be accepted as ID 2
    // and page 4.
    QTest::newRow("page and ID stored as text or real")
        << fields << QList<QVariantList>{{QString("2"), 4.0, "II", "b", "", 0}} << ""
        << QList<qint64>{2} << QVariantList{4LL};
    QTest::newRow("field missing")
        << QStringList{"ID", "page", "roman", "body"} << QList<QVariantList>{}
        << "the table tblMain has no field note" << QList<qint64>{} << QVariantList{};
    QTest::newRow("ID twice") << fields
                              << QList<QVariantList>{{1LL, 1LL, "I", "a", "", 0},
                                                     {1LL, 2LL, "I", "b", "", 0}}
                              << "the ID 1 occurs twice in tblMain" << QList<qint64>{}
                              << QVariantList{};
    // With no ID to name, the message counts the records from 1 in the order of the table, so the
    // second row is record 2.
    QTest::newRow("no ID") << fields
                           << QList<QVariantList>{{1LL, 1LL, "I", "a", "", 0},
                                                  {QVariant(), 2LL, "II", "b", "", 0}}
                           << "record 2 of tblMain has no whole-number ID" << QList<qint64>{}
                           << QVariantList{};
    QTest::newRow("page not a number")
        << fields << QList<QVariantList>{{5LL, QString("xii"), "V", "a", "", 0}}
        << "the page of ID 5 in tblMain is not a whole number" << QList<qint64>{} << QVariantList{};
}

void tst_AccessImport::sectionsFromTable()
{
    QFETCH(QStringList, columns);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QString, error);
    QFETCH(QList<qint64>, ids);
    QFETCH(QVariantList, pages);

    QList<BookSection> sections;
    QString reason;
    // The call must succeed exactly when the row expects no error; comparing the reason next also
    // proves that a success leaves it empty.
    QCOMPARE(bookSectionsFromTable({columns, rows}, sections, &reason), error.isEmpty());
    QCOMPARE(reason, error);
    // What a failed call leaves in the sections is not laid down here.
    if (!error.isEmpty())
        return;
    QCOMPARE(sections.size(), ids.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        QCOMPARE(sections.at(i).id, ids.at(i));
        QCOMPARE(sections.at(i).page, pages.at(i));
    }
}

void tst_AccessImport::readerAgreesWithMdbJson_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    // The counts are fixed by hand, so that the reader and mdb-json cannot agree merely because
    // both stopped early.
    QTest::newRow("Jet 3, memo") << "nwind.mdb"
                                 << "Employees" << 9;
    QTest::newRow("Jet 3, code page") << "nwind.mdb"
                                      << "Umsätze" << 830;
    QTest::newRow("Jet 4, dates") << "DateTestDatabase.mdb"
                                  << "DateTest" << 6;
    QTest::newRow("ACE") << "ASampleDatabase.accdb"
                         << "Asset Items" << 65;
}

void tst_AccessImport::readerAgreesWithMdbJson()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(int, count);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    if (QStandardPaths::findExecutable("mdb-json").isEmpty())
        QSKIP("mdb-json (Debian mdbtools) is not installed");
    const QString path = folder + '/' + file;

    QProcess reference;
    reference.start("mdb-json", {"-D", kIsoDate, "-T", kIsoDate, path, table});
    QVERIFY(reference.waitForFinished());
    QCOMPARE(reference.exitCode(), 0);
    // mdb-json prints one object to a line; trimming removes the last line break, which would
    // otherwise add an empty entry and spoil the count.
    const QList<QByteArray> lines = reference.readAllStandardOutput().trimmed().split('\n');

    QString error;
    const auto access = AccessFile::open(path, &error);
    QVERIFY2(access, qPrintable(error));
    QVERIFY(access->tableNames().contains(table));
    AccessTable read;
    QVERIFY2(access->readTable(table, read, &error), qPrintable(error));
    QCOMPARE(read.rows.size(), count);
    QCOMPARE(lines.size(), count);
    // Records are paired by position, so the reader has to deliver them in the same order as
    // mdb-json.
    for (int r = 0; r < count; ++r) {
        const QJsonObject expected = QJsonDocument::fromJson(lines.at(r)).object();
        // A line that does not parse gives an empty object, in which each field would look like a
        // NULL that mdb-json left out.
        QVERIFY2(!expected.isEmpty(), lines.at(r).constData());
        for (qsizetype c = 0; c < read.columns.size(); ++c) {
            const QString problem =
                mismatch(read.rows.at(r).at(c), expected.value(read.columns.at(c)));
            QVERIFY2(
                problem.isEmpty(),
                qPrintable(
                    QStringLiteral("row %1, %2: %3").arg(r + 1).arg(read.columns.at(c), problem)));
        }
    }
}

void tst_AccessImport::convertsBooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Jet 4") << "book-jet4.mdb";
    QTest::newRow("ACE") << "book-ace.accdb";
}

void tst_AccessImport::convertsBooks()
{
    QFETCH(QString, file);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    const QString path = folder + '/' + file;
    // Kept to prove that the conversion leaves the Access file unchanged byte for byte.
    const QByteArray before = fileBytes(path);
    QTemporaryDir dir;
    const QString out = dir.filePath("Vestorin.mdb");

    QString error;
    QVERIFY2(importAccessBook(path, out, &error), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    // Only the finished book may remain in the folder, with no temporary file or journal beside
    // it.
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});

    const QJsonArray rows = storedRows(out);
    // Zero-length notes stay zero-length: the reader tells them from NULL.
    QCOMPARE(rows, QJsonDocument::fromJson(fileBytes(folder + "/book-expected.json")).array());
    // Guards the comparison above, which would also hold if both arrays were empty. The checks
    // after it pin down single values: a page that is NULL, long texts, characters beyond ASCII
    // and kept line breaks.
    QCOMPARE(rows.size(), 12);
    QVERIFY(rows.at(3)["page"].isNull());
    // Longer than 65,536 characters, so a length cut to 16 bits would show here.
    QCOMPARE(rows.at(8)["body"].toString().size(), 70172);
    QCOMPARE(rows.at(2)["note"].toString(), QString("Café — “quoted” €"));
    QCOMPARE(rows.at(5)["note"].toString().count("\r\n"), 2);
    QCOMPARE(rows.at(11)["note"].toString().size(), 10000);
    QCOMPARE(rows.at(0)["note"].toString(), QString(""));
}

void tst_AccessImport::refusesFilesWithoutTblMain_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Jet 3") << "nwind.mdb";
    QTest::newRow("Jet 4") << "DateTestDatabase.mdb";
    QTest::newRow("ACE") << "ASampleDatabase.accdb";
}

void tst_AccessImport::refusesFilesWithoutTblMain()
{
    QFETCH(QString, file);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    const QString path = folder + '/' + file;
    QTemporaryDir dir;
    QString error;
    QVERIFY(!importAccessBook(path, dir.filePath("Vestorin.mdb"), &error));
    QCOMPARE(error, path + ": it has no table tblMain");
    // A refused file must leave nothing at the target, not even an empty book.
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

// libmdb ends the scan at a page it cannot read without a word: a book of no sections must
// not come of it.
void tst_AccessImport::lostPageIsNoEmptyBook()
{
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    QTemporaryDir dir;
    QByteArray bytes = fileBytes(folder + "/book-jet4.mdb");
    // If no page was hit, the file would still be whole and the refusal below would prove nothing.
    QVERIFY(loseDataPages(bytes, "roman") > 0);
    const QString path = dir.filePath("damaged.mdb");
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::NewOnly));
    QCOMPARE(damaged.write(bytes), bytes.size());
    // Closing writes out what is still buffered, before the import opens the file by its path.
    damaged.close();

    QString error;
    QVERIFY(!importAccessBook(path, dir.filePath("Vestorin.mdb"), &error));
    // The loss shows only by comparing two numbers: the table still claims 12 records, while the
    // scan, with all its data pages gone, finds 0.
    QCOMPARE(error, path
                        + ": the table tblMain holds 12 records, but only 0 can be read: it is "
                          "damaged, encrypted or not an Access database");
    QCOMPARE(entriesOf(dir.path()), QStringList{"damaged.mdb"});
}

QTEST_GUILESS_MAIN(tst_AccessImport)
#include "tst_accessimport.moc"
