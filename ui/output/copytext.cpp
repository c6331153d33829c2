// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/copytext.h"

#include "platform/prompter.h"

#include <QClipboard>
#include <QGuiApplication>

void copySelection(Prompter &prompter, const QString &selection, const QString &refusal,
                   const QString &title)
{
    if (selection.size() < 2) {
        prompter.information(refusal, title);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Qt gives the platform its own line ends, CR LF on Windows and LF elsewhere.
    clipboard->setText(QString(selection).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
