// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/systemdialogs.h"

#include <QList>
#include <QStringList>

// Answers each dialog from its queue (a cancel when the queue is empty) and records the
// save dialogs' titles and suffix choices, the open dialogs' titles, and how often each
// dialog was shown.
class RecordingDialogs : public SystemDialogs
{
public:
    std::optional<qint32> showColor(qint32 current) override
    {
        colorsShown.append(current);
        return colors.isEmpty() ? std::nullopt : colors.takeFirst();
    }
    std::optional<Font> showFont(const Font &current) override
    {
        fontsShown.append(current);
        return fonts.isEmpty() ? std::nullopt : fonts.takeFirst();
    }
    std::optional<int> showPrinter() override
    {
        ++printDialogs;
        return copies.isEmpty() ? std::nullopt : copies.takeFirst();
    }
    std::optional<QString> showSave(const QString &title, TypedName typedName) override
    {
        saveTitles.append(title);
        saveTypedNames.append(typedName);
        return savePaths.isEmpty() ? std::nullopt : savePaths.takeFirst();
    }
    std::optional<QString> showOpenBook(const QString &title) override
    {
        openTitles.append(title);
        return openPaths.isEmpty() ? std::nullopt : openPaths.takeFirst();
    }

    QList<std::optional<qint32>> colors;
    QList<std::optional<Font>> fonts;
    QList<std::optional<int>> copies;
    QList<std::optional<QString>> savePaths;
    QList<std::optional<QString>> openPaths;

    QList<qint32> colorsShown;
    QList<Font> fontsShown;
    int printDialogs = 0;
    QStringList saveTitles;
    QList<TypedName> saveTypedNames;
    QStringList openTitles;
};
