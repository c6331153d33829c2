// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settingsstore.h"

#include <QHash>
#include <QSettings>

// The per-user INI file of organisation and application "Vestorin"
// (~/.config/Vestorin/Vestorin.ini on Linux).
class QtSettingsStore : public SettingsStore
{
public:
    QtSettingsStore();

    QString read(const QString &section, const QString &key,
                 const QString &defaultValue) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
    bool flush(QString *problem) override;

private:
    // The keys of `section` as the file spells them, by their lower-case form: looked up once
    // per section rather than once per key read.
    const QHash<QString, QString> &storedKeys(const QString &section) const;

    mutable QSettings m_settings;
    mutable QHash<QString, QHash<QString, QString>> m_storedKeys;
};
