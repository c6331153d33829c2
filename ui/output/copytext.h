// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Prompter;

// Puts `selection` on the clipboard as plain text, replacing all it held; its lines end as the
// platform's do. A selection shorter than two characters is refused with the information
// `refusal` titled `title` (empty: the application title), and the clipboard stays as it was.
void copySelection(Prompter &prompter, const QString &selection, const QString &refusal,
                   const QString &title);
