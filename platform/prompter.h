// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The title of message boxes that name none.
inline constexpr char kApplicationTitle[] = "Vestorins";

// Message boxes for the reader. An empty title means the application title "Vestorins".
class Prompter
{
public:
    enum class Icon { None, Information, Exclamation, Critical };

    virtual ~Prompter() = default;

    virtual void message(Icon icon, const QString &text, const QString &title = QString()) = 0;
    // Yes-No question with the question icon; true for Yes.
    virtual bool askYesNo(const QString &text, const QString &title = QString()) = 0;
    // The same for a question whose Yes gives something up: No is the default button and
    // Escape answers No, so that one Return or Escape gives nothing away.
    virtual bool askNoYes(const QString &text, const QString &title = QString()) = 0;

    void information(const QString &text, const QString &title = QString())
    {
        message(Icon::Information, text, title);
    }
    void exclamation(const QString &text, const QString &title = QString())
    {
        message(Icon::Exclamation, text, title);
    }
    void critical(const QString &text, const QString &title = QString())
    {
        message(Icon::Critical, text, title);
    }
};
