#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The shared Access files (../shared/fixtures/access, or $ORSAVINE_FIXTURES/access), or an
// empty text when that folder is absent.
QString accessFixtureFolder();

// What a test says when it skips for want of that folder.
inline constexpr char kNoAccessFixtures[] = "../shared/fixtures/access is absent";

// Every entry of a folder, hidden ones too, sorted.
QStringList entriesOf(const QString &folder);
bool copyFile(const QString &from, const QString &to);
