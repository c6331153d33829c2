#pragma once

#include <QString>

// True when the file begins with the header of an Access database: Jet 3 or Jet 4 (.mdb) or
// ACE (.accdb).
bool isAccessDatabase(const QString &path);

// The book tool, orsavine-book, installed beside the program.
QString installedBookTool();

struct AccessConversion
{
    bool converted = false;
    // The original's new name, once converted.
    QString keptAs;
    // For the reader: a notice when converted, otherwise what went wrong and what to do.
    QString message;
};

// Converts the Access book at `path` once into a book file of the program's own in its
// place. The book tool `tool` reads it in a process of its own, so that a damaged file cannot
// bring the program down, and writes the new file beside it; only then is the original renamed
// to "Vestorin-access.mdb" (or "-2", "-3", … when that is taken) and the new file given its
// name. The original's bytes are never changed; on failure nothing is left behind.
AccessConversion convertAccessBook(const QString &path, const QString &tool);
