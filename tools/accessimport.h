// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/bookfile.h"

#include <QList>
#include <QString>

struct AccessTable;

// The records of an Access table tblMain as book sections in ascending ID: fields ID, page,
// roman, body and note found without regard to case, an empty page made NULL. False with
// `error` on a missing field or an ID or page that is not a whole number.
bool bookSectionsFromTable(const AccessTable &table, QList<BookSection> &sections, QString *error);

// Converts tblMain of the Access file `file` into a new book file at `out`; the Access file
// is only read. False with `error`, a reason worded for the reader, on failure.
bool importAccessBook(const QString &file, const QString &out, QString *error);
