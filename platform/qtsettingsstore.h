// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settingsstore.h"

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
    mutable QSettings m_settings;
};
