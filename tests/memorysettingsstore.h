// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settingsstore.h"

#include <QList>
#include <QPair>
#include <QString>

// A settings store in memory that keeps every key with the capitals it was written with,
// matches keys without regard to case, and records the order of writes.
class MemorySettingsStore : public SettingsStore
{
public:
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
    bool flush(QString *problem) override
    {
        ++flushes;
        if (flushFails && problem)
            *problem = QStringLiteral("/nowhere/Vestorin.ini: its folder cannot be written");
        return !flushFails;
    }

    // (section + "/" + key, value) in the order written; a rewrite keeps its first place.
    QList<QPair<QString, QString>> entries;
    QStringList writeOrder; // every key (without its section) as written, repeats included
    int flushes = 0;
    bool flushFails = false;
};
