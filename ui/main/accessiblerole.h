// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

class QWidget;

// Gives `widget` the role a screen reader announces it by, where Qt's own is wrong for what it
// is: a wizard that is a QWidget window is a dialog, not a filler.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);
