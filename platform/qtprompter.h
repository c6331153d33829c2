// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

// Asks through a modal Qt message box; only askNoYes makes No the answer to both Enter and Escape.
class QWidget;

class QtPrompter : public Prompter
{
public:
    void message(Icon icon, const QString &text, const QString &title = QString()) override;
    bool askYesNo(const QString &text, const QString &title = QString()) override;
    bool askNoYes(const QString &text, const QString &title = QString()) override;
};
