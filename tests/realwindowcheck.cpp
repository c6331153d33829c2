// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the book after the real-window session straight through SQLite: the note typed is the
// note of the first section whose text holds the word found, and of no other section.
// Usage: realwindowcheck BOOK WORD NOTE; exit status 0 when it holds.

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<long long> ids(sqlite3 *db, const char *sql, const char *value)
{
    std::vector<long long> found;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "realwindowcheck: %s\n", sqlite3_errmsg(db));
        return found;
    }
    sqlite3_bind_text(statement, 1, value, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        found.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: realwindowcheck BOOK WORD NOTE\n");
        return 64;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "realwindowcheck: cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    const std::vector<long long> found = ids(
        db, "SELECT ID FROM tblMain WHERE instr(lower(body), lower(?1)) > 0 ORDER BY ID LIMIT 1",
        argv[2]);
    const std::vector<long long> noted =
        ids(db, "SELECT ID FROM tblMain WHERE note = ?1 ORDER BY ID", argv[3]);
    sqlite3_close(db);

    if (found.size() != 1) {
        std::fprintf(stderr, "realwindowcheck: no section holds \"%s\"\n", argv[2]);
        return 1;
    }
    if (noted != found) {
        std::fprintf(stderr,
                     "realwindowcheck: the note is in %zu section(s), expected section %lld\n",
                     noted.size(), found.front());
        for (long long id : noted)
            std::fprintf(stderr, "  section %lld\n", id);
        return 1;
    }
    std::printf("the note is the note of section %lld\n", found.front());
    return 0;
}
