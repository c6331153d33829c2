// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixturebook.h"
#include "mainwindowharness.h"
#include "ui/kit/textbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

// Drives the find box and its four buttons with simulated clicks and keys, then checks the record
// reached, the selection in the page and the messages raised. FindHarness writes a five-section
// book and starts the window on it, and lists of Step play presses against that one window, so
// each step starts where the one before it ended. The page begins with the current section's
// numeral, and selection offsets count from there. One test uses TextBox alone, to pin down how
// those offsets count line ends.
enum Button { Next, Previous, First, Last };

// One press of a find button and where the page stands after it.
struct Step
{
    Button button;
    int id;
    // Counted in QString units from the top of the page. Section 2 shows as "II. The lamb and the
    // Lamb.", so its first "lamb" starts at 4 + 4 = 8 and its second at 21. A start and length of
    // 0 mean that nothing is selected and the caret is at the top.
    int selStart;
    int selLength;
};

// Two sections a page.
QList<FixtureSection> findBook()
{
    // The bodies are chosen for the offsets in the tables below, so changing a word here shifts
    // them. Of these sections only 2 and 4 contain "lamb", and section 4 alone has the apostrophe,
    // the wildcard characters and the accented letters.
    return {
        {1, 10, "I", "In the beginning.", QString()},
        {2, 11, "II", "The lamb and the Lamb.", QString()},
        {3, 12, "III", "Nothing here.", QString()},
        {4, 13, "IV", "A lamb again; it's a*b?c and Árbol, árbol.", QString()},
        {5, 14, "V", "Plain.", QString()},
    };
}

struct FindHarness : MainWindowHarness
{
    bool startFindBook()
    {
        // The page size is stored before start(), so that the window finds it there when it comes
        // up.
        store.write("Settings", "ParagraphsPerPage", "2");
        // Each step runs only if the one before it succeeded. The wait matters because a widget
        // reports hasFocus() only while its window is active, and several tests check the focus.
        return writeBook(findBook()) && start() && QTest::qWaitForWindowActive(window.get());
    }
    QLineEdit *txtFind() const { return control<QLineEdit>("txtFind"); }
    TextBox *txtMain() const { return control<TextBox>("txtMain"); }
    void press(int button) const
    {
        // The enumerator's value is the index in the control's name, so Next clicks cmdFind(0) and
        // Last clicks cmdFind(3). Reordering Button would press other buttons.
        QTest::mouseClick(control<QPushButton>(QString("cmdFind(%1)").arg(button)), Qt::LeftButton);
    }
};

// Compared whole with the last message of a failed find, so it has to match the program's wording
// to the letter.
const QString kNoMoreParagraphs =
    QStringLiteral("There were no more paragraphs found containing your search text.");

} // namespace

// QFETCH takes its values out by metatype, so the list type needs one before it can be a test
// column. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class tst_FindText : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with the one of the same name plus _data, and runs the test once for each
    // row that the _data slot adds.
    void selectionCountsLineEndsAsTwo_data();
    void selectionCountsLineEndsAsTwo();
    void buttonsStepThroughTheBook_data();
    void buttonsStepThroughTheBook();
    void failedFindReturnsWithItsMessage();
    void failedFindKeepsThePageLaidOut_data();
    void failedFindKeepsThePageLaidOut();
    void failedFindWritesTheEditedNoteAndStays_data();
    void failedFindWritesTheEditedNoteAndStays();
    void emptyFindText_data();
    void emptyFindText();
    void enterFindsAndCollapsesTheSelection();
    void oneCharacterIsNotSelectedAfterAnotherMove();
    void findInsideAQuery();
};

void tst_FindText::buttonsStepThroughTheBook_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Step>>("steps");

    // The second press stays in section 2 and moves from offset 8 to 21. The third goes on to
    // section 4, and the fourth finds nothing further and leaves the same match selected.
    QTest::newRow("next: in the page, then onwards")
        << "lamb"
        << QList<Step>{{Next, 2, 8, 4}, {Next, 2, 21, 4}, {Next, 4, 6, 4}, {Next, 4, 6, 4}};
    // Going back to section 2 selects its first match, at 8, and not the nearer one at 21. The
    // capitals in the search text make no difference.
    QTest::newRow("last, then previous")
        << "LAMB" << QList<Step>{{Last, 4, 6, 4}, {Previous, 2, 8, 4}, {Previous, 2, 8, 4}};
    QTest::newRow("first") << "lamb" << QList<Step>{{First, 2, 8, 4}};
    QTest::newRow("last: the only match in the last section")
        << "plain" << QList<Step>{{Last, 5, 3, 5}, {Previous, 5, 3, 5}};
    QTest::newRow("first: the only match in the first section")
        << "beginning" << QList<Step>{{Last, 1, 10, 9}, {First, 1, 10, 9}};
    // The section is found by "lamb", but the selection covers the blanks too: it starts at 7, the
    // blank before the word, and is 6 long.
    QTest::newRow("blanks: book searched without, page as typed")
        << " lamb " << QList<Step>{{Next, 2, 7, 6}};
    // Section 2 is still reached, but no "lamb" in it is followed by two blanks, so nothing is
    // selected.
    QTest::newRow("blanks: not in the page as typed") << "lamb  " << QList<Step>{{Next, 2, 0, 0}};
    // The small letter matches the capital at 33 and then itself at 40. When the third press
    // fails, nothing stays selected, unlike the longer "lamb" in the first row.
    QTest::newRow("one character with accented capital")
        << "á" << QList<Step>{{Next, 4, 33, 1}, {Next, 4, 40, 1}, {Next, 4, 0, 0}};
    QTest::newRow("quote and wildcards stand for themselves")
        << "it's a*b?c" << QList<Step>{{Next, 4, 18, 10}};
    // As a pattern this would match "lamb". Taken literally it is nowhere in the book, so the
    // window stays on section 1.
    QTest::newRow("wildcards match nothing else") << "l*b" << QList<Step>{{Next, 1, 0, 0}};
}

void tst_FindText::buttonsStepThroughTheBook()
{
    QFETCH(QString, text);
    QFETCH(QList<Step>, steps);
    // A new window and book for each row, so no find position carries over from another row.
    FindHarness h;
    QVERIFY(h.startFindBook());
    h.txtFind()->setText(text);

    for (const Step &step : steps) {
        h.press(step.button);
        QCOMPARE(h.currentId(), step.id);
        QCOMPARE(h.txtMain()->selStart(), step.selStart);
        QCOMPARE(h.txtMain()->selLength(), step.selLength);
        // The click lands on a button, so the find itself has to hand the focus to the page.
        QVERIFY(h.txtMain()->hasFocus());
    }
}

void tst_FindText::failedFindReturnsWithItsMessage()
{
    FindHarness h;
    QVERIFY(h.startFindBook());
    // Starts beyond the only section with "beginning", so that Next must fail and the later
    // Previous can succeed.
    h.set().findFirst(IdEquals{3});
    const QString page = h.page();
    h.txtFind()->setText("beginning");

    h.press(Next);
    QCOMPARE(h.currentId(), 3);
    QCOMPARE(h.page(), page);
    // The whole list is compared, which fixes both the order of the two messages and that there
    // are no others.
    QCOMPARE(h.prompter.texts(),
             QStringList({"No more text found with your attributes.", kNoMoreParagraphs}));
    const auto &message = h.prompter.messages.last();
    QCOMPARE(message.icon, Prompter::Icon::Information);
    QCOMPARE(message.title, QString()); // the application title

    h.press(Previous);
    QCOMPARE(h.currentId(), 1);
    // Still the two messages of the failed press: a find that succeeds raises none.
    QCOMPARE(h.prompter.messages.size(), 2);
}

void tst_FindText::failedFindKeepsThePageLaidOut_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("next") << int(Next);
    QTest::newRow("previous") << int(Previous);
    QTest::newRow("first") << int(First);
    QTest::newRow("last") << int(Last);
}

// The page comes back as a newly shown page does, without being laid out again.
void tst_FindText::failedFindKeepsThePageLaidOut()
{
    QFETCH(int, button);
    FindHarness h;
    QStringList lines;
    for (int n = 1; n <= 200; ++n)
        lines.append(QString("Line %1 of a long section.").arg(n));
    h.store.write("Settings", "ParagraphsPerPage", "2");
    QVERIFY(h.writeBook({{1, 10, "I", lines.join("\r\n"), QString()},
                         {2, 11, "II", "Short.", QString()},
                         {3, 12, "III", "Another.", QString()}}));
    QVERIFY(h.start() && QTest::qWaitForWindowActive(h.window.get()));
    TextBox *page = h.txtMain();
    const QString text = h.page();
    const QString caption = h.window->windowTitle();
    // An offset into the page's text, where each line end is CR LF. That is the same counting that
    // select() expects.
    const int line = int(text.indexOf("Line 150 "));
    page->select(line, 4);
    // Without a page scrolled down beforehand, the check for a scroll value of 0 at the end would
    // prove nothing.
    QVERIFY(page->verticalScrollBar()->value() > 0);
    // Taken after the selection is made. The revision and the contentsChange signal together show
    // whether the find touched the document, even if the text ended up the same.
    const int revision = page->document()->revision();
    QSignalSpy changes(page->document(), &QTextDocument::contentsChange);

    h.txtFind()->setText("absent");
    h.press(button);
    QCOMPARE(h.prompter.texts().last(), kNoMoreParagraphs);
    QCOMPARE(h.currentId(), 1);
    QCOMPARE(h.page(), text);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(page->document()->revision(), revision);
    QCOMPARE(page->selStart(), 0);
    QCOMPARE(page->selLength(), 0);
    QCOMPARE(page->verticalScrollBar()->value(), 0);
    QCOMPARE(h.window->windowTitle(), caption);
    QVERIFY(page->hasFocus());
}

void tst_FindText::failedFindWritesTheEditedNoteAndStays_data()
{
    // The rows go into the table of the test now being prepared, so this test gets the same four
    // buttons.
    failedFindKeepsThePageLaidOut_data();
}

// The find writes the note being edited before it searches, and finding nothing moves the
// set nowhere: it is told of one reposition, and the note box keeps the edit.
void tst_FindText::failedFindWritesTheEditedNoteAndStays()
{
    QFETCH(int, button);
    FindHarness h;
    QVERIFY(h.startFindBook());
    h.set().findFirst(IdEquals{3});
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "Kept while finding");
    // Typing alone has not written the note, so the write seen further down comes from the find.
    QCOMPARE(storedNote(h.bookPath(), 3).toString(), QString());
    const QString page = h.page();
    // Created after findFirst(), so that move is not counted and the one signal expected belongs
    // to the press.
    QSignalSpy repositioned(&h.set(), &RecordSet::repositioned);

    h.txtFind()->setText("absent");
    h.press(button);
    QCOMPARE(h.prompter.texts().last(), kNoMoreParagraphs);
    QCOMPARE(storedNote(h.bookPath(), 3).toString(), QString("Kept while finding"));
    QCOMPARE(repositioned.count(), 1);
    QCOMPARE(h.currentId(), 3);
    QCOMPARE(h.page(), page);
    QCOMPARE(note->text(), QString("Kept while finding"));
}

void tst_FindText::emptyFindText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
}

void tst_FindText::emptyFindText()
{
    QFETCH(QString, text);
    FindHarness h;
    QVERIFY(h.startFindBook());
    h.txtFind()->setText(text);
    // Relies on the four enumerators being consecutive. Each press must raise one message, which
    // makes the 4 checked after the loop.
    for (int button = Next; button <= Last; ++button) {
        h.press(button);
        QCOMPARE(h.currentId(), 1);
    }
    QCOMPARE(h.prompter.messages.size(), 4);
    QCOMPARE(h.prompter.messages.first().text,
             QString("Please enter some text to first look for."));
    QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Information);
}

void tst_FindText::enterFindsAndCollapsesTheSelection()
{
    FindHarness h;
    QVERIFY(h.startFindBook());
    h.txtFind()->setFocus();
    QTest::keyClicks(h.txtFind(), "lamb");
    QTest::keyClick(h.txtFind(), Qt::Key_Return);
    QCOMPARE(h.currentId(), 2);
    QVERIFY(h.txtMain()->hasFocus());
    QCOMPARE(h.txtMain()->selStart(), 8);
    // Unlike a button press, Return leaves only the caret at the start of the match.
    QCOMPARE(h.txtMain()->selLength(), 0);

    // The caret stays the find position: Enter again goes to the page's next occurrence.
    h.txtFind()->setFocus();
    QTest::keyClick(h.txtFind(), Qt::Key_Enter);
    // From a caret at 8 the search has to begin beyond 8, or it would find the same "lamb" again.
    QCOMPARE(h.txtMain()->selStart(), 21);
    QCOMPARE(h.txtMain()->selLength(), 0);

    h.press(Previous);
    QCOMPARE(h.txtMain()->selLength(), 4);
    h.txtFind()->setFocus();
    // A key pressed in the find box drops the page's selection to its start and leaves the search
    // text as it was.
    QTest::keyClick(h.txtFind(), Qt::Key_End);
    QCOMPARE(h.txtMain()->selStart(), 8);
    QCOMPARE(h.txtMain()->selLength(), 0);
    QCOMPARE(h.txtFind()->text(), QString("lamb"));
}

void tst_FindText::oneCharacterIsNotSelectedAfterAnotherMove()
{
    FindHarness h;
    QVERIFY(h.startFindBook());
    h.txtFind()->setText("?");
    h.press(Next);
    QCOMPARE(h.currentId(), 4);
    QCOMPARE(h.txtMain()->selLength(), 1);
    // Leaves the page and comes back to it. The single character is then no longer selected,
    // though section 4 is current again.
    h.clickArrow("next");
    h.clickArrow("previous");
    QCOMPARE(h.currentId(), 4);
    QCOMPARE(h.txtMain()->selLength(), 0);
}

void tst_FindText::findInsideAQuery()
{
    FindHarness h;
    QVERIFY(h.startFindBook());
    // The flag, the query source and the refresh together put the window in the state of a running
    // query. The set then holds sections 2 and 4.
    h.state.QueryActive = true;
    h.set().setQuerySource(BodyQuery("lamb"));
    QVERIFY(h.set().refresh());
    h.set().moveLast();
    h.txtFind()->setText("the");

    h.press(First);
    // Section 1 also contains "the" but is outside the query, so the first match is section 2. The
    // count of 2 shows that the find did not widen the set.
    QCOMPARE(h.currentId(), 2);
    QCOMPARE(h.set().recordCount(), 2);
    h.press(Last);
    // Section 4 has no "the", so the last match within the query is section 2 again.
    QCOMPARE(h.currentId(), 2);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_FindText::selectionCountsLineEndsAsTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The first line has 12 characters and two CR LF follow, so "II." starts at 16. The whole text
    // is 37 long.
    const QString page = "I. The lamb.\r\n\r\nII. Another lamb.\r\n\r\n";
    QTest::newRow("in the first line") << page << 3 << 4;
    QTest::newRow("after two line ends") << page << 18 << 7;
    // Covers "amb.", both line ends and "II. An": 4 + 4 + 6 = 14.
    QTest::newRow("across line ends") << page << 8 << 14;
    QTest::newRow("at the very end") << page << int(page.size()) << 0;
    // The lone line feed takes two places here: "ab" 0-1, line end 2-3, "cd" 4-5, line end 6-7, so
    // "lamb" starts at 8 and not at 7.
    QTest::newRow("a lone line feed among CR LF counts as CR LF") << "ab\ncd\r\nlamb" << 8 << 4;
    QTest::newRow("lone line feeds alone stay one character") << "ab\ncd lamb" << 6 << 4;
    QTest::newRow("a lone carriage return counts as a line end") << "ab\rcd lamb" << 7 << 4;
    const QString separated = QString("one") + QChar(QChar::LineSeparator) + "two\r\nthree lamb";
    // The separator counts as two as well, so "two" starts at 3 + 2 = 5.
    QTest::newRow("after a line separator inside a block") << separated << 5 << 3;
    QTest::newRow("a line after a line separator") << separated << 15 << 4;
}

void tst_FindText::selectionCountsLineEndsAsTwo()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    TextBox box;
    box.setText(text);
    box.select(start, length);
    QCOMPARE(box.selStart(), start);
    QCOMPARE(box.selLength(), length);
    // Compared with the box's own text and not the row's, because a lone line end in the row may
    // read back as two characters.
    QCOMPARE(box.selText(), box.text().mid(start, length));
    // A later text is mapped anew.
    box.setText("X\r\n" + text);
    // The prefix is 3 characters long. It also brings a CR LF into the text, so in the row with
    // lone line feeds "lamb" moves from 6 to 10, and offset 9 selects " lam". The check still
    // holds because it reads the box's text.
    box.select(start + 3, length);
    QCOMPARE(box.selStart(), start + 3);
    QCOMPARE(box.selText(), box.text().mid(start + 3, length));
}

// Creates a QApplication, which widgets need. The moc output is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_FindText)
#include "tst_findtext.moc"
