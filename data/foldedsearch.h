#pragma once

#include <QStringView>

// Whether `text` contains `needle`, unit for unit (both already case-folded). Looks first for
// the needle's rarest letter, as letters go in prose, and compares the whole needle only there.
bool foldedContains(QStringView text, QStringView needle);
