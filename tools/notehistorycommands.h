// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/notehistorylist.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The kept versions of the notes of the book file `book`, or of its section `section` alone
// when that is not empty, one line each as it is read: section, version number, the local time
// it was replaced, first line.
bool listHistory(const QString &book, const QString &section,
                 const std::function<void(const QString &)> &line, QString *error);
bool listHistory(const QString &book, const QString &section, QStringList *lines, QString *error);

// Makes version `version` of section `section` the note of `book` again and keeps the note it
// replaces as a version in turn, in one transaction.
bool restoreNote(const QString &book, const QString &section, qint64 version, QStringList *lines,
                 QString *error);
