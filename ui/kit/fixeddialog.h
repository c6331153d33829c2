// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

// Whether a fixed-size dialog has a close button on its title bar.
enum class CloseButton { Shown, None };

// The window flags of the program's fixed-size dialogs.
Qt::WindowFlags fixedDialogFlags(CloseButton close = CloseButton::Shown);

// How a fixed-size dialog starts: its object name, its title (none when null), its size in
// twips, and whether the keys go back to its owner when it closes.
struct FixedDialog
{
    QString name;
    QString title;
    QSize twipSize;
    bool returnToOwner = true;
};

// Names `dialog`, has it deleted once closed, returns to its owner, titles and sizes it.
void setUpFixedDialog(QWidget *dialog, const FixedDialog &form);
