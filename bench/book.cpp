// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process benchmarks and their floors, and the helpers bench/run needs.
//
// usage: bench_book firstpage BOOK TEXTFILE   prints the first page's title, writes its text
//        bench_book report NAME UNIT          figures from lines "program floor" on stdin, or
//                                             "program floor program-cpu floor-cpu"
//        bench_book find BOOK RUNS [LABEL]    warm find, against memmem on the lowered text
//        bench_book save BOOK RUNS
//        bench_book keep BOOK N               keeps N earlier versions of every section's note
//        bench_book historyfloor BOOK         lists them as `orsavine-book history` does, with
//                                             the same SQL and one time-zone set-up
//        bench_book history BOOK RUNS TOOL    `TOOL history BOOK` against historyfloor, each a
//                                             process of its own; wall and CPU milliseconds
#include "data/bookdatabase.h"
#include "data/notehistory.h"
#include "data/recordset.h"
#include "ui/main/pagecomposition.h"

#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Measures parts of the program against a floor, a small routine that does comparable work with
// plain library calls, and prints both with the ratio of their medians. The find and save commands
// time the two sides in turn within this process, while history runs each side as a child process,
// the floor being this same executable under another command. The remaining commands prepare data,
// print a listing or page, or summarise figures measured elsewhere. Errors go through fail(),
// which ends the process at once.
struct Spread
{
    double median;
    double low;
    double high;
};

// Sorts its own copy, so the caller's vector keeps its order. Needs at least one value. An even
// count averages the middle two: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// One line: the figure, its floor, both as median [range], and the ratio of the medians;
// with CPU times, their medians and ratio beside.
void report(const std::string &name, const std::string &unit, const std::vector<double> &program,
            const std::vector<double> &floor, const std::vector<double> &programCpu = {},
            const std::vector<double> &floorCpu = {})
{
    const Spread p = spread(program);
    const Spread f = spread(floor);
    // A floor median of 0 is shown as ratio 0.00, which avoids a division by zero.
    std::printf("%-30s %10.3f %s [%.3f-%.3f]   floor %10.3f %s [%.3f-%.3f]   ratio %.2f",
                name.c_str(), p.median, unit.c_str(), p.low, p.high, f.median, unit.c_str(), f.low,
                f.high, f.median > 0 ? p.median / f.median : 0.0);
    // The two CPU vectors belong together: when the program's has values, the floor's needs them
    // too.
    if (!programCpu.empty()) {
        const double pc = spread(programCpu).median;
        const double fc = spread(floorCpu).median;
        std::printf("   CPU %.3f / %.3f ms, ratio %.2f", pc, fc, fc > 0 ? pc / fc : 0.0);
    }
    std::printf("   (%zu runs)\n", program.size());
    // Output to a pipe or file is held in a buffer, so the flush makes each result visible as soon
    // as it is known.
    std::fflush(stdout);
}

// Uses the steady clock, which a change of the system time does not move.
double milliseconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A warm-up of each, then `runs` pairs taken in turn.
void interleave(const std::string &name, int runs, const std::function<void()> &program,
                const std::function<void()> &floor)
{
    // These first runs are not timed, so costs paid only once, such as filling caches, stay out of
    // the figures.
    program();
    floor();
    std::vector<double> a;
    std::vector<double> b;
    // Taking turns spreads a slow change in the machine's load over both sides instead of putting
    // it on one.
    for (int i = 0; i < runs; ++i) {
        a.push_back(milliseconds(program));
        b.push_back(milliseconds(floor));
    }
    report(name, "ms", a, b);
}

// exit() does not unwind the stack, so the destructors of the callers' local objects do not run
// and a transaction still open is never committed.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_book: %s\n", what.c_str());
    std::exit(1);
}

std::unique_ptr<BookDatabase> openBook(const char *path)
{
    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(QString::fromLocal8Bit(path), &error);
    if (!book)
        fail(error.toStdString());
    return book;
}

// Owns a plain SQLite connection and closes it at the end of its scope. sqlite3_close refuses
// while a prepared statement remains, so each user finalizes its statements first. Pass it by
// reference, since a copy would close the same handle again.
struct RawDb
{
    explicit RawDb(const char *path)
    {
        // Without the create flag a wrong path is an error and does not leave a new, empty
        // database behind.
        if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
    }
    ~RawDb() { sqlite3_close(db); }
    void exec(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
    }
    sqlite3 *db = nullptr;
};

// Writes the page text as UTF-8 and then prints the caption, both for page 1. Nothing is timed; a
// book that cannot be read or a file that cannot be opened ends the run before the caption
// appears.
int firstPage(const char *bookPath, const char *textPath)
{
    auto book = openBook(bookPath);
    RecordSet set(*book);
    if (!set.refresh())
        fail("cannot read the book");
    const ComposedPage page = composePage(set, 1);
    QFile out(QString::fromLocal8Bit(textPath));
    if (!out.open(QIODevice::WriteOnly))
        fail("cannot write the text");
    out.write(page.text.toUtf8());
    std::printf("%s\n", pageCaption(set.field(QStringLiteral("roman")), page.firstPage,
                                    page.lastPage, false)
                            .toStdString()
                            .c_str());
    return 0;
}

int reportFromInput(const std::string &name, const std::string &unit)
{
    std::vector<double> columns[4];
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        double value = 0;
        // Stops at the first field that is missing or not a number, so a line may carry two
        // figures or four, and a blank line adds nothing.
        for (int i = 0; i < 4 && fields >> value; ++i)
            columns[i].push_back(value);
    }
    if (columns[0].empty() || columns[1].size() != columns[0].size())
        fail("no figures for " + name);
    // The CPU figures count only if every line that gave a first figure also gave a fourth;
    // otherwise they are left out of the report.
    const bool cpu = columns[3].size() == columns[0].size();
    report(name, unit, columns[0], columns[1], cpu ? columns[2] : std::vector<double>(),
           cpu ? columns[3] : std::vector<double>());
    return 0;
}

// Absent texts: one whose start is common in the sample text, so both sides compare often,
// and one of rare letters.
const char kAbsent[] = "the lamp of the morning";
const char kAbsentRare[] = "qzxv absent phrase";

// Searches for a text that must not occur, so the floor has to scan the whole text in every run. A
// match on the program's side is an error, because a search that can stop early is not comparable.
int find(const char *path, int runs, const char *absentText, const std::string &name)
{
    auto book = openBook(path);
    RecordSet set(*book);
    if (!set.refresh())
        fail("cannot read the book");
    const BodyContains absent{QString::fromLatin1(absentText)};

    RawDb db(path);
    std::string text;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT body FROM tblMain ORDER BY ID", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (const auto *body = reinterpret_cast<const char *>(sqlite3_column_text(select, 0)))
            text += body;
        // The line break keeps a phrase from matching across the end of one body and the start of
        // the next.
        text += '\n';
    }
    sqlite3_finalize(select);
    // The searched phrases are already in lower case, so lowering the text once, outside the
    // timing, is enough for memmem. The unsigned char parameter matters because tolower is
    // undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    // Being volatile, it forces the result to be stored, so the compiler cannot drop the search as
    // unused.
    volatile bool sink = false;
    interleave(
        name, runs,
        [&] {
            set.findFirst(absent);
            if (!set.noMatch())
                fail("the absent text was found");
        },
        [&] {
            sink = memmem(text.data(), text.size(), absentText, std::strlen(absentText));
        });
    return 0;
}

int save(const char *path, int runs)
{
    auto book = openBook(path);
    RawDb db(path);
    // Makes the floor pay for a durable commit as well: the rollback journal is deleted each time
    // and its directory is synced afterwards. Weaker settings would make the floor faster and the
    // ratio larger.
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = EXTRA");
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db.db, "UPDATE tblMain SET note = ? WHERE rowid = ?", -1, &update, nullptr);
    // Shared by both sides, so every write carries a new text. The warm-ups use 1 and 2, and the
    // first timed pair writes versions 3 and 4.
    int n = 0;
    interleave(
        "note save", runs,
        [&] {
            QString error;
            if (!book->writeNote(1, QStringLiteral("A note, version %1.").arg(++n), &error))
                fail(error.toStdString());
        },
        [&] {
            const std::string note = "A note, raw version " + std::to_string(++n) + ".";
            db.exec("BEGIN");
            sqlite3_bind_text(update, 1, note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, 2);
            if (sqlite3_step(update) != SQLITE_DONE)
                fail(sqlite3_errmsg(db.db));
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(update);
            db.exec("COMMIT");
        });
    sqlite3_finalize(update);
    return 0;
}

// Notes of a few lines, each version a little different.
int keep(const char *path, int perSection)
{
    {
        // The program's own code makes the table, so the rows below go into the layout it expects.
        // The inner block ends this connection's life before the raw one opens.
        QString error;
        SqliteConnection connection;
        if (!connection.open(QString::fromLocal8Bit(path), SQLITE_OPEN_READWRITE, &error)
            || !NoteHistory::ensureTable(connection, &error))
            fail(error.toStdString());
    }
    RawDb db(path);
    // One transaction holds all the rows; otherwise every insert would be a commit of its own,
    // with its own wait for the disk.
    db.exec("BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db.db, "INSERT INTO tblNoteHistory (section, saved, note) VALUES (?, ?, ?)",
                       -1, &insert, nullptr);
    for (int section = 1; section <= 165; ++section) {
        for (int n = 0; n < perSection; ++n) {
            char saved[40];
            // Made-up times that are valid in every month, as the day stops at 28. For n = 30 this
            // gives month 07, day 03 and 06:30:30.030. They do not rise steadily with n, since n =
            // 12 is back in month 01.
            std::snprintf(saved, sizeof saved, "2026-%02d-%02dT%02d:%02d:%02d.%03dZ", 1 + n % 12,
                          1 + n % 28, n % 24, n % 60, (n * 7) % 60, n % 1000);
            // The first line is longer than 60 characters and a second one follows, so the listing
            // has to shorten every one of these notes.
            const std::string note = "Thoughts on section " + std::to_string(section) + ", version "
                                     + std::to_string(n)
                                     + ": the lamp and the river, read again this morning.\r\n"
                                       "A second line that the listing leaves out.\r\n";
            sqlite3_bind_int(insert, 1, section);
            sqlite3_bind_text(insert, 2, saved, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, note.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail(sqlite3_errmsg(db.db));
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    db.exec("COMMIT");
    return 0;
}

// Copies the value, because SQLite's pointer lasts only until the next step or finalize. A null
// column gives an empty string.
std::string text(sqlite3_stmt *row, int column)
{
    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    return value ? std::string(value, size_t(sqlite3_column_bytes(row, column))) : std::string();
}

std::string trimmed(const std::string &value)
{
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // A last position surely exists once a first one was found. With two leading blanks before
    // "abc" the positions are 2 and 4, so 3 characters are kept.
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

// The listing's columns: section, version, local time saved, the note's first line.
int historyFloor(const char *path)
{
    RawDb db(path);
    // localtime_r need not read the time zone settings itself, so they are loaded once before the
    // loop.
    tzset();
    // Indexed by ID and grown as rows arrive; an ID that does not occur keeps an empty name.
    std::vector<std::string> names(1);
    // Starts at the length of the heading "Section", so the column is never narrower than its
    // title.
    size_t nameWidth = 7;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT ID, roman FROM tblMain ORDER BY ID", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const size_t id = size_t(sqlite3_column_int(select, 0));
        names.resize(std::max(names.size(), id + 1));
        names[id] = trimmed(text(select, 1));
        nameWidth = std::max(nameWidth, names[id].size());
    }
    sqlite3_finalize(select);
    // On an empty table max(ID) is null, which reads as 0, and the column keeps the 7 characters
    // of its heading.
    sqlite3_prepare_v2(db.db, "SELECT max(ID) FROM tblNoteHistory", -1, &select, nullptr);
    sqlite3_step(select);
    const int numberWidth =
        std::max(7, int(std::to_string(sqlite3_column_int64(select, 0)).size()));
    sqlite3_finalize(select);

    std::printf("%-*s  %-*s  %-19s  Text before\n", int(nameWidth), "Section", numberWidth,
                "Version", "Replaced");
    // The parameter is never bound and so stays null, which makes the WHERE clause accept every
    // row.
    sqlite3_prepare_v2(db.db,
                       "SELECT ID, section, saved, note FROM tblNoteHistory "
                       "WHERE ?1 IS NULL OR section = ?1 ORDER BY section, ID",
                       -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const size_t section = size_t(sqlite3_column_int(select, 1));
        std::tm utc{};
        int ms = 0;
        std::sscanf(text(select, 2).c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms);
        // The tm structure counts years from 1900 and months from 0. timegm then takes the fields
        // as UTC, and localtime_r turns the result into local time.
        utc.tm_year -= 1900;
        utc.tm_mon -= 1;
        const time_t when = timegm(&utc);
        std::tm local{};
        localtime_r(&when, &local);
        char saved[32];
        std::strftime(saved, sizeof saved, "%Y-%m-%d %H:%M:%S", &local);
        const std::string note = trimmed(text(select, 3));
        const size_t end = note.find_first_of("\r\n");
        std::string line = trimmed(note.substr(0, end));
        // The mark of omission is due in two cases: further lines follow, or the first line runs
        // beyond 60.
        const bool more = end != std::string::npos || line.size() > 60;
        if (line.size() > 60)
            line.resize(60);
        // Trimmed again because the cut may fall just after a blank, which would leave two before
        // the dots.
        if (more)
            line = trimmed(line) + " \u2026";
        std::printf("%-*s  %*lld  %-19s  %s\n", int(nameWidth),
                    section < names.size() ? names[section].c_str() : "", numberWidth,
                    static_cast<long long>(sqlite3_column_int64(select, 0)), saved, line.c_str());
    }
    sqlite3_finalize(select);
    return 0;
}

// One run of a program with its output thrown away: wall and CPU milliseconds.
std::pair<double, double> runQuietly(const std::vector<std::string> &command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    // In the child only standard output is redirected, so error messages of the started program
    // remain visible.
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<char *> arguments;
        for (const std::string &each : command)
            arguments.push_back(const_cast<char *>(each.c_str()));
        arguments.push_back(nullptr);
        // execv does not search PATH, so the first element has to be a usable path to the program.
        execv(arguments[0], arguments.data());
        // Reached only when execv fails. _exit leaves the output buffers inherited from the parent
        // unwritten, so nothing is printed twice, and the code 127 makes the parent stop with an
        // error.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would add up all children waited
    // for so far.
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("cannot run " + command[0]);
    // The wall time covers starting the process and waiting for its end, for both sides alike.
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval &t) {
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

int history(const char *path, int runs, const char *tool, const char *self)
{
    const std::vector<std::string> program = {tool, "history", path};
    const std::vector<std::string> floor = {self, "historyfloor", path};
    runQuietly(program);
    runQuietly(floor);
    // Program wall, floor wall, program CPU, floor CPU: the column order that reportFromInput
    // reads too.
    std::vector<double> columns[4];
    for (int i = 0; i < runs; ++i) {
        const auto [pw, pc] = runQuietly(program);
        const auto [fw, fc] = runQuietly(floor);
        columns[0].push_back(pw);
        columns[1].push_back(fw);
        columns[2].push_back(pc);
        columns[3].push_back(fc);
    }
    // Opened only after the timed runs, to put the number of stored versions into the label.
    RawDb db(path);
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT count(*) FROM tblNoteHistory", -1, &count, nullptr);
    sqlite3_step(count);
    const std::string name =
        "history, " + std::to_string(sqlite3_column_int64(count, 0)) + " versions";
    sqlite3_finalize(count);
    report(name, "ms", columns[0], columns[1], columns[2], columns[3]);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "firstpage" && argc == 4)
        return firstPage(argv[2], argv[3]);
    if (command == "report" && argc == 4)
        return reportFromInput(argv[2], argv[3]);
    if ((command == "find" || command == "save") && argc >= 4) {
        // atoi gives 0 for text that is not a number; raising it to 1 ensures that spread() gets
        // at least one value.
        const int runs = std::max(1, std::atoi(argv[3]));
        const std::string label = argc > 4 ? std::string(" ") + argv[4] : std::string();
        // find returns 0 on success, so || goes on to the rare phrase only after the common one
        // has succeeded, and the combined exit code is 0 when both have.
        if (command == "find")
            return find(argv[2], runs, kAbsent, "warm find" + label)
                   || find(argv[2], runs, kAbsentRare, "warm find, rare letters" + label);
        return save(argv[2], runs);
    }
    if (command == "keep" && argc == 4)
        return keep(argv[2], std::max(1, std::atoi(argv[3])));
    if (command == "historyfloor" && argc == 3)
        return historyFloor(argv[2]);
    if (command == "history" && argc == 5)
        return history(argv[2], std::max(1, std::atoi(argv[3])), argv[4], argv[0]);
    std::fprintf(stderr, "usage: see the top of bench/book.cpp\n");
    // Code 2 marks a wrong call, apart from the 1 that fail() uses for an error during the work.
    return 2;
}
