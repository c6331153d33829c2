// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Centres a window, frame included, on the screen it is on.
void CenterForm(QWidget *form);
// Centres a window, frame included, on the window it belongs to (its parent's window), or on
// the screen when it has none.
void CenterOnOwner(QWidget *form);
