#pragma once

#include <QString>

// The lock file held by whatever may write the book file (the program while it has the book
// open, the book tool while it changes notes). It lies beside the file, so it keeps out every
// other copy, whatever its user or settings folder.
QString bookLockPath(const QString &bookPath);
