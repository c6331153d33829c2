// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether this build's book tool reads Access files (the ORSAVINE_ACCESS option).
#ifdef ORSAVINE_ACCESS_IMPORT
inline constexpr bool kAccessImportBuilt = true;
#else
inline constexpr bool kAccessImportBuilt = false;
#endif

// The shared Access files (../shared/fixtures/access, or $ORSAVINE_FIXTURES/access), or an
// empty text when that folder is absent or this build cannot read them.
QString accessFixtureFolder();

// What a test says when it skips for want of that folder.
inline constexpr const char *kNoAccessFixtures =
    kAccessImportBuilt ? "../shared/fixtures/access is absent"
                       : "this build reads no Access files (ORSAVINE_ACCESS is OFF)";

// Every entry of a folder, hidden ones too, sorted.
QStringList entriesOf(const QString &folder);
bool copyFile(const QString &from, const QString &to);
