// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QString>

// Copies the book file at `from` to `to`, making its folder; `to` appears whole or not at all,
// never in place of a file that is there, and `from` is only read. The copy has the mode of
// `from` (see bookFileMode). False with the reason in `error`.
[[nodiscard]] bool copyBookFile(const QString &from, const QString &to, QString *error);

// The mode for a book file made from `original`: the original's read and write bits, always
// readable and writable by its owner so that notes can be kept in it.
QFileDevice::Permissions bookFileMode(const QString &original);
