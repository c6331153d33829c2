// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The platform's standard colour, font, print, save and open dialogs. Each gives nothing when the
// reader cancels; the caller then changes nothing.
class SystemDialogs
{
public:
    // What the save dialog does with a name typed without a suffix.
    enum class TypedName { GetsFilterSuffix, AsTyped };

    struct Font
    {
        QString name;
        double size = 0; // points, as the dialog gives it; the caller rounds it
        bool bold = false;
        bool italic = false;
    };

    virtual ~SystemDialogs() = default;

    // `current` and the answer hold red in the low byte, then green, then blue.
    virtual std::optional<qint32> showColor(qint32 current) = 0;
    // Lists both screen and printer fonts, with `current` preselected.
    virtual std::optional<Font> showFont(const Font &current) = 0;
    // The print dialog, which also chooses the printer: the number of copies chosen.
    virtual std::optional<int> showPrinter() = 0;
    // The save dialog for text files, starting in the reader's home folder: the full path
    // chosen, with ".txt" added to a name typed without a suffix when `typedName` asks for it.
    // It asks nothing about an existing file; the caller does.
    virtual std::optional<QString> showSave(const QString &title, TypedName typedName) = 0;
    // The open dialog for an existing book file (".mdb"), starting in the reader's home folder:
    // the full path chosen.
    virtual std::optional<QString> showOpenBook(const QString &title) = 0;
};
