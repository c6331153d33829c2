// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/booklocation.h"

#include <QString>

class DataControl;
class Prompter;
class SingleCopy;

// Opens the book at start: finds it among the candidate folders, locks it, converts an Access
// book through the book tool, checks it and opens it in a data control, offering a copy of a
// book that cannot be written and telling of its history and of conflict copies merged. Each
// failure is told to the reader through the prompter.
class BookOpener
{
public:
    // `guard` locks the book before anything changes it (none when null); `cancelled` is set
    // when the start is broken off while a conversion or a message waits.
    BookOpener(Prompter &prompter, CandidateRoots roots, SingleCopy *guard, QString bookTool,
               const bool &cancelled);

    // True once the book is open in `data`.
    bool open(DataControl &data);

private:
    bool convert(const QString &path);
    void offerWritableCopy(DataControl &data);

    Prompter &m_prompter;
    CandidateRoots m_roots;
    SingleCopy *m_guard;
    QString m_bookTool;
    const bool &m_cancelled;
};
