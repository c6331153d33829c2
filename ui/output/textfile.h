// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/systemdialogs.h"

#include <QString>

class Prompter;

// Writes `text` to `path` in the system's encoding, replacing the file whole or not at all:
// a failure leaves whatever was there as it was. Only a writable file in a folder that cannot
// be written is written in place. False with the reason in `error`.
bool writeTextFile(const QString &path, const QString &text, QString *error);

enum class SaveOutcome { Saved, NotSaved, Failed };

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::NotSaved;
    QString path; // the file's full path, once one was chosen
};

// The save dialog titled `dialogTitle`, the overwrite question when the chosen file exists,
// then `text` written there. A failure is reported to the reader; a cancel or a No is not.
SaveResult saveTextAs(SystemDialogs &dialogs, Prompter &prompter, const QString &dialogTitle,
                      SystemDialogs::TypedName typedName, const QString &text);
