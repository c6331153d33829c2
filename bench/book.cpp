// The in-process benchmarks and their floors, and the helpers bench/run needs.
//
// usage: bench_book firstpage BOOK TEXTFILE   prints the first page's title, writes its text
//        bench_book report NAME UNIT          figures from lines "program floor" on stdin
//        bench_book find BOOK RUNS [LABEL]
//        bench_book query BOOK RUNS [LABEL]
//        bench_book save BOOK RUNS
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "ui/main/pagecomposition.h"

#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Spread
{
    double median;
    double low;
    double high;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// One line: the figure, its floor, both as median [range], and the ratio of the medians.
void report(const std::string &name, const std::string &unit, const std::vector<double> &program,
            const std::vector<double> &floor)
{
    const Spread p = spread(program);
    const Spread f = spread(floor);
    std::printf(
        "%-22s %10.3f %s [%.3f-%.3f]   floor %10.3f %s [%.3f-%.3f]   ratio %.2f   (%zu runs)\n",
        name.c_str(), p.median, unit.c_str(), p.low, p.high, f.median, unit.c_str(), f.low, f.high,
        f.median > 0 ? p.median / f.median : 0.0, program.size());
    std::fflush(stdout);
}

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
    program();
    floor();
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(milliseconds(program));
        b.push_back(milliseconds(floor));
    }
    report(name, "ms", a, b);
}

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

struct RawDb
{
    explicit RawDb(const char *path)
    {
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
    std::vector<double> program;
    std::vector<double> floor;
    double a = 0;
    double b = 0;
    while (std::cin >> a >> b) {
        program.push_back(a);
        floor.push_back(b);
    }
    if (program.empty())
        fail("no figures for " + name);
    report(name, unit, program, floor);
    return 0;
}

// Absent texts: one whose start is common in the sample text, so both sides compare often,
// and one of rare letters, which the floor's memchr skips through.
const char kAbsent[] = "the lamp of the morning";
const char kAbsentRare[] = "qzxv absent phrase";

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
        text += '\n';
    }
    sqlite3_finalize(select);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    volatile size_t sink = 0;
    interleave(
        name, runs,
        [&] {
            set.findFirst(absent);
            if (!set.noMatch())
                fail("the absent text was found");
        },
        [&] {
            sink = std::string_view(text).find(absentText);
        });
    return 0;
}

// Seven terms, AND binding before OR: (a AND b) OR (c AND d AND e) OR (f AND g).
const std::vector<std::pair<BodyQuery::Connector, const char *>> kTerms = {
    {BodyQuery::Connector::Or, "mercy"},  {BodyQuery::Connector::And, "soul"},
    {BodyQuery::Connector::Or, "river"},  {BodyQuery::Connector::And, "heart"},
    {BodyQuery::Connector::And, "quiet"}, {BodyQuery::Connector::Or, "seeker"},
    {BodyQuery::Connector::And, "mirror"}};

int query(const char *path, int runs, const std::string &name)
{
    auto book = openBook(path);
    RecordSet set(*book);
    BodyQuery bodyQuery(QString::fromLatin1(kTerms.front().second));
    for (size_t i = 1; i < kTerms.size(); ++i)
        bodyQuery.add(kTerms[i].first, QString::fromLatin1(kTerms[i].second));

    RawDb db(path);
    std::string sql = "SELECT rowid, ID, page, roman, body, note FROM tblMain WHERE ";
    for (size_t i = 0; i < kTerms.size(); ++i) {
        if (i > 0)
            sql += kTerms[i].first == BodyQuery::Connector::And ? " AND " : " OR ";
        sql += "body LIKE ?";
    }
    sql += " ORDER BY ID, rowid";
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db.db));
    for (size_t i = 0; i < kTerms.size(); ++i)
        sqlite3_bind_text(select, static_cast<int>(i + 1),
                          (std::string("%") + kTerms[i].second + "%").c_str(), -1,
                          SQLITE_TRANSIENT);
    int programRows = 0;
    int floorRows = 0;
    volatile size_t sink = 0;
    interleave(
        name, runs,
        [&] {
            set.setQuerySource(bodyQuery);
            if (!set.refresh())
                fail("the query cannot be read");
            programRows = set.recordCount();
            sink = composePage(set, 1).text.size();
        },
        [&] {
            floorRows = 0;
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int c = 0; c < 6; ++c)
                    sink = sink + static_cast<size_t>(sqlite3_column_bytes(select, c));
                ++floorRows;
            }
            sqlite3_reset(select);
        });
    sqlite3_finalize(select);
    if (programRows != floorRows)
        std::fprintf(stderr, "query: %d sections, the statement %d\n", programRows, floorRows);
    return 0;
}

int save(const char *path, int runs)
{
    auto book = openBook(path);
    RawDb db(path);
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = EXTRA");
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db.db, "UPDATE tblMain SET note = ? WHERE rowid = ?", -1, &update, nullptr);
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
            sqlite3_reset(update);
            db.exec("COMMIT");
        });
    sqlite3_finalize(update);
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
    if ((command == "find" || command == "query" || command == "save") && argc >= 4) {
        const int runs = std::max(9, std::atoi(argv[3]));
        const std::string label = argc > 4 ? std::string(" ") + argv[4] : std::string();
        if (command == "find")
            return find(argv[2], runs, kAbsent, "find" + label)
                   || find(argv[2], runs, kAbsentRare, "find, rare letters" + label);
        if (command == "query")
            return query(argv[2], runs, "query" + label);
        return save(argv[2], runs);
    }
    std::fprintf(stderr, "usage: see the top of bench/book.cpp\n");
    return 2;
}
