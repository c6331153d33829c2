// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/fixeddialog.h"

#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/twips.h"

#include <QWidget>

// Supplies the flags and the starting state of fixed-size dialogs. CustomizeWindowHint turns off
// the default title bar hints, so the close button has to be asked for.
Qt::WindowFlags fixedDialogFlags(CloseButton close)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint;
    if (close == CloseButton::Shown)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

void setUpFixedDialog(QWidget *dialog, const FixedDialog &form)
{
    dialog->setObjectName(form.name);
    // Closing deletes the dialog, so it must be made with new.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (form.returnToOwner)
        returnToOwnerWhenClosed(dialog);
    if (!form.title.isNull())
        dialog->setWindowTitle(form.title);
    dialog->setFixedSize(twips::toPixels(form.twipSize));
}
