// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtsystemdialogs.h"
#include "platform/sharedprinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Runs `answer` on the modal dialog that the next call opens, from inside its event loop.
void answerNextDialog(std::function<void(QDialog *)> answer)
{
    // The call is queued because showing a dialog blocks until it closes: the answer has to be
    // waiting beforehand and runs once the dialog's event loop starts. So this comes before the
    // call that opens the dialog, and once for each dialog.
    QMetaObject::invokeMethod(
        qApp,
        [answer = std::move(answer)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            answer(dialog);
        },
        Qt::QueuedConnection);
}

} // namespace

// Each test queues an answer, calls a `show` method and compares what it returns. The answer plays
// the reader: it checks what the dialog starts with, then accepts or rejects it.
class tst_QtSystemDialogs : public QObject
{
    Q_OBJECT

private slots:
    void colorStartsFromTheCurrentOne();
    void colorCancelled();
    void fontStartsFromTheCurrentOne();
    void fontChosen();
    void saveStartsAtHomeWithTheTextFilter();
    void typedNameGetsTheFilterSuffix_data();
    void typedNameGetsTheFilterSuffix();
    void openBookStartsAtHomeWithTheBookFilter();

private:
    SharedPrinter m_printer;
};

void tst_QtSystemDialogs::colorStartsFromTheCurrentOne()
{
    QtSystemDialogs dialogs(m_printer);
    answerNextDialog([](QDialog *dialog) {
        auto *colors = qobject_cast<QColorDialog *>(dialog);
        QVERIFY(colors);
        QCOMPARE(colors->currentColor(), QColor(0x12, 0x34, 0x56));
        colors->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
        colors->accept();
    });
    // The number holds blue, green and red from the highest byte down, so 0x563412 is red 0x12,
    // green 0x34 and blue 0x56. The chosen colour returns in the same order, as 0xEFCDAB.
    QCOMPARE(dialogs.showColor(0x563412), std::optional<qint32>(0xEFCDAB));
}

void tst_QtSystemDialogs::colorCancelled()
{
    QtSystemDialogs dialogs(m_printer);
    answerNextDialog([](QDialog *dialog) {
        dialog->reject();
    });
    // Cancelling gives no value at all, which keeps it apart from black, whose number is 0.
    QCOMPARE(dialogs.showColor(0), std::nullopt);
}

// A name that fontconfig answers with another family is shown as that family and kept as
// it was when the reader keeps it; underline and strike-out cannot be chosen.
void tst_QtSystemDialogs::fontStartsFromTheCurrentOne()
{
    QtSystemDialogs dialogs(m_printer);
    // Asking for the family that really answers to the name keeps the test independent of the
    // fonts installed.
    const QString standIn = QFontInfo(QFont("Times New Roman")).family();
    answerNextDialog([standIn](QDialog *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        QVERIFY(fonts);
        QCOMPARE(fonts->currentFont().family(), standIn);
        QVERIFY(fonts->currentFont().bold());
        QCOMPARE(fonts->currentFont().pointSize(), 14);
        // The dialog's check boxes are its underline and strike-out effects; the list must not be
        // empty, or the loop would check nothing.
        const QList<QCheckBox *> effects = fonts->findChildren<QCheckBox *>();
        QVERIFY(!effects.isEmpty());
        for (QCheckBox *effect : effects)
            QVERIFY(!effect->isEnabled());
        fonts->accept();
    });
    const auto chosen = dialogs.showFont({"Times New Roman", 14, true, false});
    QVERIFY(chosen);
    // The name passed in comes back, not the family the dialog displayed, so confirming without a
    // change does not rewrite the setting.
    QCOMPARE(chosen->name, QString("Times New Roman"));
    QCOMPARE(chosen->size, 14.0);
    QVERIFY(chosen->bold);
    QVERIFY(!chosen->italic);
}

void tst_QtSystemDialogs::fontChosen()
{
    QtSystemDialogs dialogs(m_printer);
    answerNextDialog([](QDialog *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        QFont other("DejaVu Sans");
        other.setPointSize(17);
        other.setItalic(true);
        // Here the family differs from the one shown at the start, so the new name has to be
        // returned along with the size and the style.
        fonts->setCurrentFont(other);
        fonts->accept();
    });
    const auto chosen = dialogs.showFont({"Times New Roman", 12, false, false});
    QVERIFY(chosen);
    QCOMPARE(chosen->name, QString("DejaVu Sans"));
    QCOMPARE(chosen->size, 17.0);
    QVERIFY(chosen->italic);
}

void tst_QtSystemDialogs::saveStartsAtHomeWithTheTextFilter()
{
    QtSystemDialogs dialogs(m_printer);
    answerNextDialog([](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QString("Save text (All)"));
        QCOMPARE(files->directory().absolutePath(), QDir::home().absolutePath());
        QCOMPARE(files->nameFilters(), QStringList{"Text File (*.txt)"});
        QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
        files->selectFile(QDir::home().filePath("page.txt"));
        dialog->accept();
    });
    QCOMPARE(dialogs.showSave("Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix),
             std::optional<QString>(QDir::home().filePath("page.txt")));

    // The first answer was used up by the first dialog, so the second needs one of its own.
    answerNextDialog([](QDialog *dialog) {
        dialog->reject();
    });
    QCOMPARE(dialogs.showSave("Save Feast Writings", SystemDialogs::TypedName::AsTyped),
             std::nullopt);
}

void tst_QtSystemDialogs::openBookStartsAtHomeWithTheBookFilter()
{
    // A home of its own, holding a book to choose, for this test alone.
    QTemporaryDir home;
    const QByteArray ownHome = qgetenv("HOME");
    // The guard puts the old value back on every way out, including the early return of a failed
    // check, so later tests see the usual home.
    const auto restoreHome = qScopeGuard([ownHome] {
        qputenv("HOME", ownHome);
    });
    // This has to happen before the dialog opens, since its starting folder is taken from the home
    // folder at that time.
    qputenv("HOME", QFile::encodeName(home.path()));
    // The dialog accepts only existing files, so the book must be on disk; an empty file is
    // enough, as it is chosen but not read here.
    QFile book(home.filePath("laptop.mdb"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.close();
    QtSystemDialogs dialogs(m_printer);
    // Capturing by reference works because the dialog call below does not return until this answer
    // has run, while `home` still exists.
    answerNextDialog([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QString("Notes from another book file"));
        QCOMPARE(files->directory().absolutePath(), QDir(home.path()).absolutePath());
        QCOMPARE(files->nameFilters(), QStringList({"Book File (*.mdb)", "All Files (*)"}));
        QCOMPARE(files->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(files->fileMode(), QFileDialog::ExistingFile);
        files->selectFile(home.filePath("laptop.mdb"));
        dialog->accept();
    });
    QCOMPARE(dialogs.showOpenBook("Notes from another book file"),
             std::optional<QString>(home.filePath("laptop.mdb")));

    answerNextDialog([](QDialog *dialog) {
        dialog->reject();
    });
    QCOMPARE(dialogs.showOpenBook("Notes from another book file"), std::nullopt);
}

void tst_QtSystemDialogs::typedNameGetsTheFilterSuffix_data()
{
    using TypedName = SystemDialogs::TypedName;
    // The way of treating a typed name varies by row: `GetsFilterSuffix` completes a name that has
    // no suffix, and `AsTyped` leaves every name alone.
    QTest::addColumn<TypedName>("typedName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("no suffix") << TypedName::GetsFilterSuffix << "page"
                               << "page.txt";
    QTest::newRow("the filter's suffix") << TypedName::GetsFilterSuffix << "page.txt"
                                         << "page.txt";
    // Any suffix already typed is respected: "page.text" does not become "page.text.txt".
    QTest::newRow("another suffix") << TypedName::GetsFilterSuffix << "page.text"
                                    << "page.text";
    QTest::newRow("no suffix, kept as typed") << TypedName::AsTyped << "feast1"
                                              << "feast1";
    QTest::newRow("a suffix, kept as typed") << TypedName::AsTyped << "feast1.txt"
                                             << "feast1.txt";
}

// The name typed into the dialog's name box and confirmed with Return.
void tst_QtSystemDialogs::typedNameGetsTheFilterSuffix()
{
    QFETCH(SystemDialogs::TypedName, typedName);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QtSystemDialogs dialogs(m_printer);
    answerNextDialog([typed](QDialog *dialog) {
        // This is the object name of the name box in Qt's own file dialog, so the test depends on
        // that dialog being shown rather than the desktop's.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setFocus();
        // Real key presses are used instead of `selectFile`, so that the name takes the same path
        // as one typed by a reader.
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<QString> path = dialogs.showSave("Save", typedName);
    // A bare name is resolved against the folder the dialog starts in, the home folder.
    QCOMPARE(path, std::optional<QString>(QDir::home().filePath(chosen)));
}

QTEST_MAIN(tst_QtSystemDialogs)
#include "tst_qtsystemdialogs.moc"
