// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Per-user text values under (section, key); keys match without regard to case.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QString read(const QString &section, const QString &key,
                         const QString &defaultValue) const = 0;
    virtual void write(const QString &section, const QString &key, const QString &value) = 0;
    // Puts what was written on disk; false when that failed, with where and why in `problem`.
    virtual bool flush(QString *problem) = 0;
};
