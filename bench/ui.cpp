// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks that go through the main window, from the key or click to the window
// painted, each against a floor that does the least the same step needs: its own raw
// sqlite3 reads, ASCII lowering and memmem, and a bare QPlainTextEdit showing the same page.
//
// usage: bench_ui FIGURE program|floor BOOK   one cold round in a fresh process; prints
//                                              "milliseconds cpu-milliseconds"
//        bench_ui FIGURE BOOK ROUNDS           warm rounds taken in turn; prints
//                                              "program floor program-cpu floor-cpu" lines
//        bench_ui memory BOOK                  VmHWM (kB) after a find and a query
// Cold figures: firstfind (a text that does not occur), firststep (the first Find Next,
// to a later section), firstquery, headers (the index's first opening), firstmessage (a text
// that does not occur, to its message box on screen: real boxes on both sides).
// Warm figures: query, findinpage, failedfind (Enter on a text that does not occur, the
// message recorded), findstep (Find Next from the first page to a later section).
#include "app/fixedtables.h"
#include "app/settings.h"
#include "platform/qtprompter.h"
#include "platform/seams.h"
#include "tests/mainwindowharness.h"
#include "ui/kit/textbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kAbsent[] = "qzxv absent phrase";
// First in section VII of the sample book: a Find Next from the first page reads six bodies.
const char kLater[] = "Samuel of Daravel";
const char kCommon[] = "the";
// Seven terms, AND binding before OR: (a AND b) OR (c AND d AND e) OR (f AND g).
const std::vector<std::pair<bool, const char *>> kTerms = {
    {false, "mercy"}, {true, "soul"},    {false, "river"}, {true, "heart"},
    {true, "quiet"},  {false, "seeker"}, {true, "mirror"}};
constexpr int kPageLimit = 31500;

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_ui: %s\n", what.c_str());
    std::exit(1);
}

struct Timing
{
    double ms = 0;
    double cpuMs = 0;
};

double now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Timing timed(const std::function<void()> &work)
{
    const double wall = now(CLOCK_MONOTONIC);
    const double cpu = now(CLOCK_PROCESS_CPUTIME_ID);
    work();
    return {now(CLOCK_MONOTONIC) - wall, now(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

long peakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The main window over a copy of the book, the first page shown; its messages recorded, or
// shown in real boxes.
struct Program
{
    MainWindowHarness harness;
    QtPrompter boxes;

    explicit Program(const char *book, bool realBoxes = false)
    {
        if (!QDir().mkpath(harness.dir.filePath("home/Vestorin"))
            || !QFile::copy(QString::fromLocal8Bit(book), harness.bookPath()))
            fail("cannot copy the book");
        if (!realBoxes && !harness.start())
            fail("the main window does not start");
        if (realBoxes)
            startWithBoxes();
        harness.window->resize(1152, 720);
        if (!QTest::qWaitForWindowExposed(harness.window.get()))
            fail("the main window is not shown");
        harness.window->repaint();
    }
    // As the harness starts the window, with the program's own message boxes.
    void startWithBoxes()
    {
        MainWindowHarness &h = harness;
        QDir().mkpath(h.dir.filePath("cwd"));
        InitFixedTables(h.state);
        LoadSettings(h.store, h.state);
        h.window = std::make_unique<frmMain>(
            h.state, Seams{boxes, h.store, h.dialogs, h.printer, h.clock},
            CandidateRoots{h.dir.filePath("home"), h.dir.filePath("data"), h.dir.filePath("cwd")});
        if (!h.window->Load())
            fail("the main window does not start");
        h.window->show();
        h.window->openBook();
    }
    template <typename T> T *control(const char *name) const
    {
        return harness.control<T>(QString::fromLatin1(name));
    }
    void pressEnterIn(const char *text)
    {
        auto *find = control<QLineEdit>("txtFind");
        find->setText(QString::fromUtf8(text));
        QTest::keyClick(find, Qt::Key_Return);
    }
    QDialog *openQuery()
    {
        control<QPushButton>("cmdQuery(0)")->click();
        auto *dialog = harness.window->findChild<QDialog *>(QStringLiteral("frmQuery"));
        if (!dialog)
            fail("no query dialog");
        for (size_t i = 0; i < kTerms.size(); ++i) {
            dialog->findChild<QLineEdit *>(QStringLiteral("txtQuery(%1)").arg(i))
                ->setText(QString::fromLatin1(kTerms[i].second));
            if (i > 0)
                dialog->findChild<QComboBox *>(QStringLiteral("cboAndOr(%1)").arg(i - 1))
                    ->setCurrentIndex(kTerms[i].first ? 0 : 1);
        }
        return dialog;
    }
    void clickQuery(QDialog *dialog)
    {
        dialog->findChild<QPushButton *>(QStringLiteral("cmdQuery(0)"))->click();
    }
    // What the step left to draw, drawn as the event loop draws it.
    void paint() { QCoreApplication::processEvents(); }
};

// ASCII lowering eight bytes at a time; bytes above 0x7F stay as they are.
std::string lowered(const char *text, int size)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    std::string out(text, size_t(size));
    char *p = out.data();
    size_t i = 0;
    for (; i + 8 <= out.size(); i += 8) {
        quint64 word = 0;
        std::memcpy(&word, p + i, 8);
        const quint64 low = word & (ones * 0x7F);
        const quint64 upper =
            (low + ones * (0x80 - 'A')) & ~(low + ones * (0x7F - 'Z')) & ~word & (ones * 0x80);
        word |= upper >> 2;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < out.size(); ++i)
        if (p[i] >= 'A' && p[i] <= 'Z')
            p[i] = static_cast<char>(p[i] + ('a' - 'A'));
    return out;
}

bool holds(const std::string &text, const char *needle)
{
    return memmem(text.data(), text.size(), needle, std::strlen(needle)) != nullptr;
}

bool meetsQuery(const std::string &body)
{
    bool group = true;
    for (size_t i = 0; i < kTerms.size(); ++i) {
        if (i > 0 && !kTerms[i].first) {
            if (group)
                return true;
            group = true;
        }
        group = group && holds(body, kTerms[i].second);
    }
    return group;
}

// The least a floor does to the file: its own connection, one statement, the bodies read as
// the program would need them, lowered once.
struct RawBook
{
    explicit RawBook(const char *path)
    {
        if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
    }
    ~RawBook() { sqlite3_close(db); }
    // Each body from `firstId` on, lowered, until `take` returns true; its ID or 0.
    int scan(int firstId, const std::function<bool(const std::string &)> &take)
    {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, body FROM tblMain WHERE ID >= ? ORDER BY ID", -1,
                           &select, nullptr);
        sqlite3_bind_int(select, 1, firstId);
        int found = 0;
        while (!found && sqlite3_step(select) == SQLITE_ROW) {
            std::string body =
                lowered(reinterpret_cast<const char *>(sqlite3_column_text(select, 1)),
                        sqlite3_column_bytes(select, 1));
            if (take(body))
                found = sqlite3_column_int(select, 0);
            kept.push_back(std::move(body));
        }
        sqlite3_finalize(select);
        return found;
    }
    // The page text of one section, as the main window composes it: the numeral and as much
    // of the body as the page shows, read as the first bytes of a blob.
    QString page(int id)
    {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, roman FROM tblMain WHERE ID = ?", -1, &select,
                           nullptr);
        sqlite3_bind_int(select, 1, id);
        QString text;
        if (sqlite3_step(select) == SQLITE_ROW) {
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 1)))
                       .trimmed()
                   + QLatin1String(". ")
                   + QString::fromUtf8(prefix(sqlite3_column_int64(select, 0)))
                   + QLatin1String("\n\n");
        }
        sqlite3_finalize(select);
        return text.left(kPageLimit);
    }
    // At most three bytes of UTF-8 for each unit of the page.
    QByteArray prefix(sqlite3_int64 rowid, int units = kPageLimit)
    {
        sqlite3_blob *blob = nullptr;
        QByteArray bytes;
        if (sqlite3_blob_open(db, "main", "tblMain", "body", rowid, 0, &blob) == SQLITE_OK) {
            bytes.resize(std::min(units * 3, sqlite3_blob_bytes(blob)));
            sqlite3_blob_read(blob, bytes.data(), int(bytes.size()), 0);
        }
        sqlite3_blob_close(blob);
        return bytes;
    }
    sqlite3 *db = nullptr;
    std::vector<std::string> kept; // the folded copy a program keeps for the next search
};

// A bare window showing a page, as the floor's window.
struct FloorWindow
{
    QMainWindow window;
    QPlainTextEdit *box = new QPlainTextEdit(&window);

    explicit FloorWindow(const QString &text)
    {
        window.setCentralWidget(box);
        box->setPlainText(text);
        window.resize(1152, 720);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            fail("the floor's window is not shown");
        window.repaint();
    }
    void show(const QString &text, const QString &selected)
    {
        box->setPlainText(text);
        select(text.indexOf(selected, 0, Qt::CaseInsensitive), int(selected.size()));
    }
    void select(qsizetype at, int length)
    {
        if (at < 0)
            return;
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(int(at));
        cursor.setPosition(int(at) + length, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
    void paint() { QCoreApplication::processEvents(); }
};

// Each message box is closed once it is on screen (its window exposed and painted); the time
// the first one got there is kept.
class BoxCloser : public QObject
{
public:
    explicit BoxCloser(double startedAt)
        : m_startedAt(startedAt)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    double shownAfterMs() const { return m_shownAfterMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        QMessageBox *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window && top->isVisible())
                box = qobject_cast<QMessageBox *>(top);
        if (box)
            QTimer::singleShot(0, box, [this, box] {
                if (m_shownAfterMs < 0)
                    m_shownAfterMs = now(CLOCK_MONOTONIC) - m_startedAt;
                box->done(QMessageBox::Ok);
            });
        return false;
    }

private:
    double m_startedAt;
    double m_shownAfterMs = -1;
};

// From the Enter key to the first message box on screen.
Timing toFirstBox(const std::function<void()> &work)
{
    const double cpu = now(CLOCK_PROCESS_CPUTIME_ID);
    BoxCloser closer(now(CLOCK_MONOTONIC));
    work();
    if (closer.shownAfterMs() < 0)
        fail("no message box was shown");
    return {closer.shownAfterMs(), now(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

Timing coldProgram(const std::string &figure, const char *book)
{
    if (figure == "firstmessage") {
        Program program(book, true);
        return toFirstBox([&] {
            program.pressEnterIn(kAbsent);
        });
    }
    Program program(book);
    if (figure == "firstfind")
        return timed([&] {
            program.pressEnterIn(kAbsent);
            program.paint();
        });
    if (figure == "firststep")
        return timed([&] {
            program.pressEnterIn(kLater);
            program.paint();
        });
    if (figure == "firstquery") {
        QDialog *dialog = program.openQuery();
        return timed([&] {
            program.clickQuery(dialog);
            program.paint();
        });
    }
    if (figure == "headers")
        return timed([&] {
            program.control<QPushButton>("cmdGoTo")->click();
            auto *headers =
                program.harness.window->findChild<QDialog *>(QStringLiteral("frmHeaders"));
            if (!headers)
                fail("no headers index");
            headers->repaint();
        });
    fail("no figure " + figure);
}

Timing coldFloor(const std::string &figure, const char *book)
{
    // A fresh copy, as the program's side reads one.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Vestorin.mdb"));
    if (!QFile::copy(QString::fromLocal8Bit(book), copy))
        fail("cannot copy the book");
    RawBook raw(copy.toLocal8Bit().constData());
    FloorWindow floor(raw.page(1));
    if (figure == "firstmessage")
        return toFirstBox([&] {
            raw.scan(2, [](const std::string &body) {
                return holds(body, kAbsent);
            });
            QMessageBox box(QMessageBox::Information, QStringLiteral("Vestorins"),
                            QStringLiteral("There were no more paragraphs found containing your "
                                           "search text."),
                            QMessageBox::Ok, &floor.window);
            box.exec();
        });
    if (figure == "firstfind")
        return timed([&] {
            raw.scan(2, [](const std::string &body) {
                return holds(body, kAbsent);
            });
            floor.paint();
        });
    if (figure == "firststep")
        return timed([&] {
            std::string needle = lowered(kLater, int(std::strlen(kLater)));
            const int id = raw.scan(2, [&](const std::string &body) {
                return holds(body, needle.c_str());
            });
            floor.show(raw.page(id), QString::fromLatin1(kLater));
            floor.paint();
        });
    if (figure == "firstquery")
        return timed([&] {
            int first = 0;
            raw.scan(1, [&](const std::string &body) {
                if (meetsQuery(body) && !first)
                    first = int(raw.kept.size()) + 1;
                return false;
            });
            floor.show(raw.page(first), QString());
            floor.paint();
        });
    if (figure == "headers") {
        std::unique_ptr<QDialog> shown;
        return timed([&] {
            // A window of its own, made and shown in the step, with what the index shows: a
            // framed list and two buttons.
            shown = std::make_unique<QDialog>();
            auto *frame =
                new QGroupBox(QStringLiteral("Double-Click the Paragraph to View"), shown.get());
            frame->setGeometry(8, 4, 519, 284);
            auto *listBox = new QListWidget(frame);
            listBox->setGeometry(8, 16, 504, 264);
            // The same columns, in the same face.
            QFont fixed(QStringLiteral("Courier New"));
            fixed.setStyleHint(QFont::Monospace);
            listBox->setFont(fixed);
            (new QPushButton(QStringLiteral("&Go to this text"), shown.get()))
                ->setGeometry(288, 296, 129, 25);
            (new QPushButton(QStringLiteral("&Close"), shown.get()))
                ->setGeometry(424, 296, 103, 25);
            shown->resize(535, 334);
            shown->show();
            QListWidget &list = *listBox;
            // Each line needs the numeral, the page and the body's first 70 characters: the
            // first bytes of each body, read as a blob.
            sqlite3_stmt *select = nullptr;
            sqlite3_prepare_v2(raw.db, "SELECT rowid, roman, page FROM tblMain ORDER BY ID", -1,
                               &select, nullptr);
            sqlite3_blob *blob = nullptr;
            char prefix[300];
            while (sqlite3_step(select) == SQLITE_ROW && list.count() < 500) {
                const sqlite3_int64 rowid = sqlite3_column_int64(select, 0);
                int size = 0;
                if (!blob)
                    sqlite3_blob_open(raw.db, "main", "tblMain", "body", rowid, 0, &blob);
                else
                    sqlite3_blob_reopen(blob, rowid);
                if (blob) {
                    size = std::min(int(sizeof prefix), sqlite3_blob_bytes(blob));
                    sqlite3_blob_read(blob, prefix, size, 0);
                }
                list.addItem(
                    QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(select, 1)))
                    + QLatin1String(" Page: ") + QString::number(sqlite3_column_int(select, 2))
                    + QLatin1String("    ") + QString::fromUtf8(prefix, size).trimmed().left(70)
                    + QLatin1String("..."));
            }
            sqlite3_blob_close(blob);
            sqlite3_finalize(select);
            list.setCurrentRow(0);
            shown->repaint();
        });
    }
    fail("no figure " + figure);
}

void printRound(const Timing &program, const Timing &floor)
{
    std::printf("%.3f %.3f %.3f %.3f\n", program.ms, floor.ms, program.cpuMs, floor.cpuMs);
    std::fflush(stdout);
}

// The warm query: the dialog's OK until the page is painted, against a scan of the same
// folded bodies in memory and a bare window showing the same page.
int warmQuery(const char *book, int rounds)
{
    Program program(book);
    RawBook raw(book);
    raw.scan(1, [](const std::string &) {
        return false;
    });
    FloorWindow floor(raw.page(1));
    std::vector<std::string> bodies = std::move(raw.kept);
    auto runProgram = [&] {
        program.control<QPushButton>("cmdQuery(1)")->click(); // UnQuery
        QDialog *dialog = program.openQuery();
        return timed([&] {
            program.clickQuery(dialog);
            program.paint();
        });
    };
    auto runFloor = [&] {
        return timed([&] {
            int first = 0;
            for (size_t i = 0; i < bodies.size(); ++i)
                if (meetsQuery(bodies[i]) && !first)
                    first = int(i) + 1;
            floor.show(raw.page(first), QString());
            floor.paint();
        });
    };
    runProgram();
    runFloor();
    for (int i = 0; i < rounds; ++i) {
        const Timing a = runProgram();
        const Timing b = runFloor();
        printRound(a, b);
    }
    return 0;
}

// Find Next within a page: each Enter selects the next occurrence on the page shown, against
// a bare window that looks for it in the same text and selects it.
int warmFindInPage(const char *book, int rounds)
{
    Program program(book);
    program.pressEnterIn(kCommon);
    auto *page = program.control<TextBox>("txtMain");
    const QString text = page->toPlainText();
    FloorWindow floor(text);
    const QString needle = QString::fromLatin1(kCommon);
    qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive);
    floor.select(at, int(needle.size()));
    auto *find = program.control<QLineEdit>("txtFind");
    for (int i = -1; i < rounds; ++i) {
        const Timing a = timed([&] {
            QTest::keyClick(find, Qt::Key_Return);
            program.paint();
        });
        const Timing b = timed([&] {
            at = text.indexOf(needle, at + needle.size() - 1, Qt::CaseInsensitive);
            floor.select(at, int(needle.size()));
            floor.paint();
        });
        if (at < 0)
            fail("the page ran out of occurrences");
        if (i >= 0)
            printRound(a, b);
    }
    return 0;
}

// Warm finds from the first page, the book searched once already: the program's Enter in the
// find box against memmem over the bodies kept lowered and the caret set in a bare window.
// A failed find leaves the page as it was; a step shows the section found.
int warmFind(const char *book, int rounds, bool step)
{
    Program program(book);
    const char *text = step ? kLater : kAbsent;
    program.pressEnterIn(text);
    RawBook raw(book);
    raw.scan(1, [](const std::string &) {
        return false;
    });
    const QString first = raw.page(1);
    FloorWindow floor(first);
    const std::vector<std::string> bodies = std::move(raw.kept);
    const std::string needle = lowered(text, int(std::strlen(text)));
    auto *find = program.control<QLineEdit>("txtFind");
    for (int i = -1; i < rounds; ++i) {
        program.harness.set().moveFirst();
        program.paint();
        floor.box->setPlainText(first);
        floor.paint();
        // Both resets drawn and taken by the display server before a step is timed, or the
        // first step waits for the server to take the floor's whole new page.
        QGuiApplication::sync();
        const Timing a = timed([&] {
            QTest::keyClick(find, Qt::Key_Return);
            program.paint();
        });
        const Timing b = timed([&] {
            int found = 0;
            for (size_t at = 1; at < bodies.size() && !found; ++at)
                if (holds(bodies[at], needle.c_str()))
                    found = int(at) + 1;
            if (found) {
                floor.show(raw.page(found), QString::fromLatin1(text));
            } else {
                QTextCursor cursor = floor.box->textCursor();
                cursor.setPosition(0);
                floor.box->setTextCursor(cursor);
            }
            floor.paint();
        });
        if (program.harness.currentId() != (step ? 7 : 1))
            fail("the find went elsewhere");
        if (i >= 0)
            printRound(a, b);
    }
    return 0;
}

int memory(const char *book)
{
    Program program(book);
    program.pressEnterIn(kAbsent);
    program.clickQuery(program.openQuery());
    program.paint();
    std::printf("%ld\n", peakMemoryKb());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::string figure = argc > 1 ? argv[1] : "";
    if (figure == "memory" && argc == 3)
        return memory(argv[2]);
    if (argc == 4 && (std::string(argv[2]) == "program" || std::string(argv[2]) == "floor")) {
        const Timing t = std::string(argv[2]) == "program" ? coldProgram(figure, argv[3])
                                                           : coldFloor(figure, argv[3]);
        std::printf("%.3f %.3f\n", t.ms, t.cpuMs);
        return 0;
    }
    if (argc == 4 && figure == "query")
        return warmQuery(argv[2], std::max(1, std::atoi(argv[3])));
    if (argc == 4 && (figure == "failedfind" || figure == "findstep"))
        return warmFind(argv[2], std::max(1, std::atoi(argv[3])), figure == "findstep");
    if (argc == 4 && figure == "findinpage")
        return warmFindInPage(argv[2], std::max(1, std::atoi(argv[3])));
    std::fprintf(stderr, "usage: see the top of bench/ui.cpp\n");
    return 2;
}
