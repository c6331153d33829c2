// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One record of a book file; a null QVariant is stored as NULL.
struct BookSection
{
    qint64 id = 0;
    QVariant page;
    QVariant roman;
    QVariant body;
    QVariant note;
};

// Writes a new book file at `path` holding `sections`, committed in one transaction, with
// `permissions` or those the umask gives. Never replaces an existing file and never leaves a
// partial one; false with `error` on failure.
bool writeBookFile(const QString &path, const QList<BookSection> &sections, QString *error,
                   std::optional<QFileDevice::Permissions> permissions = std::nullopt);
