#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "data/sqlite.h"
#include "fixturebook.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The book is read once and kept; what another program changes in the file is read again.
class tst_BookReading : public QObject
{
    Q_OBJECT

private slots:
    void changesByAnotherProgramAreSeen_data();
    void changesByAnotherProgramAreSeen();
    void ownNotesAreSeenWithoutRereading();
};

namespace {

QStringList bodies(RecordSet &set)
{
    QStringList result;
    for (set.moveFirst(); !set.eof(); set.moveNext())
        result << set.field("body").toString() + "|" + set.field("note").toString();
    return result;
}

} // namespace

void tst_BookReading::changesByAnotherProgramAreSeen_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<bool>("readBeforeChange");
    QTest::newRow("table, text read before") << false << true;
    QTest::newRow("table, text not read yet") << false << false;
    QTest::newRow("query") << true << true;
}

void tst_BookReading::changesByAnotherProgramAreSeen()
{
    QFETCH(bool, query);
    QFETCH(bool, readBeforeChange);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(3)));
    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    if (query)
        set.setQuerySource(BodyQuery("section"));
    QVERIFY(set.refresh());
    if (readBeforeChange)
        QCOMPARE(bodies(set).size(), 3);

    QVERIFY(executeSql(path, "UPDATE tblMain SET body = 'Changed section.', note = 'theirs' "
                             "WHERE ID = 2; DELETE FROM tblMain WHERE ID = 3"));
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set), QStringList({"Body of section 1.|", "Changed section.|theirs"}));
}

void tst_BookReading::ownNotesAreSeenWithoutRereading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(3)));
    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set).size(), 3);
    set.moveFirst();
    set.setCurrentNote("mine");
    set.moveNext();
    QCOMPARE(storedNote(path, 1).toString(), QString("mine"));

    set.setQuerySource(BodyQuery("section 1"));
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set), QStringList({"Body of section 1.|mine"}));
    set.setTableSource();
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set).first(), QString("Body of section 1.|mine"));
}

QTEST_GUILESS_MAIN(tst_BookReading)
#include "tst_bookreading.moc"
