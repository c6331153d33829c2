// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>

// Records every message instead of showing it; questions get the queued answers (Yes when
// none is queued).
class RecordingPrompter : public Prompter
{
public:
    struct Message
    {
        Icon icon;
        QString text;
        QString title;
    };

    void message(Icon icon, const QString &text, const QString &title = QString()) override
    {
        messages.append({icon, text, title});
    }
    bool askYesNo(const QString &text, const QString &title = QString()) override
    {
        questions.append({Icon::None, text, title});
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    // Recorded with the other questions; the same queue answers it.
    bool askNoYes(const QString &text, const QString &title = QString()) override
    {
        return askYesNo(text, title);
    }

    QStringList texts() const
    {
        QStringList result;
        for (const auto &m : messages)
            result << m.text;
        return result;
    }

    QList<Message> messages;
    QList<Message> questions;
    QList<bool> answers;
};
