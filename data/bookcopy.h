#pragma once

#include <QString>

// Copies the book file at `from` to `to`, making its folder; `to` appears whole or not at all,
// and `from` is only read. False with the reason in `error`.
bool copyBookFile(const QString &from, const QString &to, QString *error);
