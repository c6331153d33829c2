// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// One record of a fixture book; a null QVariant writes NULL.
struct FixtureSection
{
    QVariant id;
    QVariant page;
    QVariant roman;
    QVariant body;
    QVariant note;
};

// Writes a book file in the program's format (table tblMain) at `path`, with these records.
// Fails the calling test through QFAIL-style output when the file cannot be written.
bool writeFixtureBook(const QString &path, const QList<FixtureSection> &sections);

// Sections 1 to count: numeral as roman, page 10 + 2 * ID, body "Body of section <ID>.",
// empty note.
QList<FixtureSection> plainSections(int count);

// The note stored for `id` in the book at `path`, read straight from the file.
QVariant storedNote(const QString &path, qint64 id);

// Runs statements on the book file at `path`, making the file when it is absent.
bool executeSql(const QString &path, const QString &sql);

// Whether another connection can write to the book at `path` at once, without waiting for a
// lock this process may hold; `error` says why not.
bool writableAtOnce(const QString &path, QString *error);

// Statements that rebuild tblMain of a fixture book with a CHECK named `name`, so that a write
// breaking `condition` fails with "CHECK constraint failed: <name>" (the file's triggers never
// run). An empty condition rebuilds it without one.
QString checkOnTblMain(const QString &condition, const QString &name = QString());

// The bytes of the file at `path`, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString &path);
