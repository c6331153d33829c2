#include "data/booklocation.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class tst_BookLocation : public QObject
{
    Q_OBJECT

private slots:
    void candidatesInOrder();
    void choice_data();
    void choice();
    void fileExists_data();
    void fileExists();
    void fileExistsWithoutReadPermission();
};

namespace {

const CandidateRoots kRoots{QStringLiteral("/home/reader"), QStringLiteral("/usr/share"),
                            QStringLiteral("/work/cwd")};

} // namespace

void tst_BookLocation::candidatesInOrder()
{
    const QStringList expected = {
        "/home/reader/Vestorin/Vestorin.mdb",
        "/usr/share/Vestorin/Vestorin.mdb",
        "Vestorin.mdb",
        "/work/cwd/Vestorin.mdb",
        "/home/reader/talvek/Vestorin/Vestorin.mdb",
        "/usr/share/talvek/Vestorin/Vestorin.mdb",
        "/home/reader/morsind/Vestorin/Vestorin.mdb",
        "/usr/share/morsind/Vestorin/Vestorin.mdb",
        "/home/reader/quorel/Vestorin/Vestorin.mdb",
        "/usr/share/quorel/Vestorin/Vestorin.mdb",
    };
    QCOMPARE(bookDatabaseCandidates(kRoots), expected);
}

void tst_BookLocation::choice_data()
{
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");

    // The bare name stands for a copy in the current directory.
    QTest::newRow("home and current directory")
        << "/work/cwd"
        << QStringList{"/home/reader/Vestorin/Vestorin.mdb", "Vestorin.mdb",
                       "/work/cwd/Vestorin.mdb"}
        << "/home/reader/Vestorin/Vestorin.mdb";
    QTest::newRow("only current directory")
        << "/work/cwd" << QStringList{"Vestorin.mdb", "/work/cwd/Vestorin.mdb"} << "Vestorin.mdb";
    QTest::newRow("only data quorel")
        << "/work/cwd" << QStringList{"/usr/share/quorel/Vestorin/Vestorin.mdb"}
        << "/usr/share/quorel/Vestorin/Vestorin.mdb";
    QTest::newRow("data before talvek") << "/work/cwd"
                                        << QStringList{"/home/reader/talvek/Vestorin/Vestorin.mdb",
                                                       "/usr/share/Vestorin/Vestorin.mdb"}
                                        << "/usr/share/Vestorin/Vestorin.mdb";
    QTest::newRow("current directory with blanks")
        << "  /work/cwd \t"
        << QStringList{"/work/cwd/Vestorin.mdb", "/home/reader/morsind/Vestorin/Vestorin.mdb"}
        << "/work/cwd/Vestorin.mdb";
    QTest::newRow("nowhere") << "/work/cwd" << QStringList{"/elsewhere/Vestorin.mdb"} << QString();
}

void tst_BookLocation::choice()
{
    QFETCH(QString, currentDir);
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);

    CandidateRoots roots = kRoots;
    roots.currentDir = currentDir;
    const QSet<QString> files(present.cbegin(), present.cend());
    QStringList tried;
    const QString result =
        chooseBookDatabase(bookDatabaseCandidates(roots), [&](const QString &path) {
            tried.append(path);
            return files.contains(path);
        });
    QCOMPARE(result, chosen);
    // The search stops at the first file found.
    if (!chosen.isEmpty())
        QCOMPARE(tried.constLast(), chosen);
}

void tst_BookLocation::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << "Vestorin.mdb" << true;
    QTest::newRow("empty file") << "empty.mdb" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing.mdb" << false;
    QTest::newRow("inside a file") << "Vestorin.mdb/Vestorin.mdb" << false;
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("NUL in the name") << QStringLiteral("Vestorin.mdb") + QChar::Null + "x" << false;
}

void tst_BookLocation::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile book(dir.filePath("Vestorin.mdb"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write("book");
    book.close();
    QFile empty(dir.filePath("empty.mdb"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    const QString path = name.isEmpty() ? QString() : dir.path() + '/' + name;
    QCOMPARE(FileExists(path), exists);
}

void tst_BookLocation::fileExistsWithoutReadPermission()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("permission bits deny nothing to root");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.mdb");
    QFile locked(path);
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.close();
    QVERIFY(locked.setPermissions({}));
    QVERIFY(FileExists(path));
}

QTEST_GUILESS_MAIN(tst_BookLocation)
#include "tst_booklocation.moc"
