// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// The reader's words for why SQLite could not read the file as a book: `code` is the
// (extended) result code, `message` SQLite's own text, kept in brackets.
QString readFailure(int code, const QString &message);

// Why the file's tblMain is no table a book can be read from (a view, a virtual table), in the
// reader's words; empty when it is a table or there is none.
QString tblMainKindProblem(const SqliteConnection &connection);

// Why the file's tblMain does not serve: it is no table, it is missing, or it lacks one of
// `fields` (matched without regard to case); empty when it serves.
QString tblMainProblem(const SqliteConnection &connection, const QStringList &fields);
