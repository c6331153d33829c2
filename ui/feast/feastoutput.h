// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/output/textfile.h"

#include <QStringList>

struct Seams;

// Asks for the printer, then prints each writing on a page of its own. A cancel prints
// nothing; a failure stops the printing and tells the reader why.
void PrintFeastWritings(const Seams &seams, const QStringList &writings);

// Asks for the file, whether to replace one that exists, then writes the Feast document and
// says where it is. Failed when the file could not be written: the reader has been told, and
// an earlier file of that name is left as it was.
SaveOutcome SaveFeastDocument(const Seams &seams, const QStringList &writings);
