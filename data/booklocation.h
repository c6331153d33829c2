// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// True when the file is present: it opens for reading, or it exists but access is denied.
// A folder, a missing file or a bad name is not present.
bool FileExists(const QString &path);

// True when the path leads, itself or through links, to a regular file: not a pipe, a device
// or a folder, whose reading could wait for ever or never end.
bool isRegularFile(const QString &path);

// Where the c:\ and d:\ candidates point on this system, and the current directory.
struct CandidateRoots
{
    QString home;       // stands for c:\ : the drive itself on Windows, else the home folder.
    QString dataDir;    // stands for d:\ : the drive on Windows, else the installed data folder.
    QString currentDir; // the process's current directory.
};

// The ten places looked at for the book, in order. The third is the bare name, which the
// platform resolves against the current directory.
QStringList bookDatabaseCandidates(const CandidateRoots &roots);

// The first candidate that `present` accepts, built as it was tried; empty when none is.
QString chooseBookDatabase(const QStringList &candidates,
                           const std::function<bool(const QString &)> &present);

// The roots of this process (see driveFolders) and its current directory.
CandidateRoots systemCandidateRoots();

// The fatal message when no candidate is present: the fixed text, then every place looked in
// (each once, as a full path, in the order tried) and how to make a book in the first one.
QString bookNotFoundMessage(const QStringList &candidates);
