// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtsettingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace {

const QString kName = QStringLiteral("Vestorin");

// QSettings tells only that the write failed; the file and its folder tell why.
QString writeFailure(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("its folder cannot be made");
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("its folder cannot be written");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    return QStringLiteral("the file cannot be written (is the disk full?)");
}

// Keys are the same whatever their case: a hand-edited file may spell one otherwise.
QString keyForm(const QString &key)
{
    return key.toLower();
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, kName, kName)
{
    // Only the reader's own file: a system-wide one would answer for keys removed from it.
    m_settings.setFallbacksEnabled(false);
}

const QHash<QString, QString> &QtSettingsStore::storedKeys(const QString &section) const
{
    const auto cached = m_storedKeys.constFind(section);
    if (cached != m_storedKeys.cend())
        return *cached;
    QHash<QString, QString> keys;
    m_settings.beginGroup(section);
    const QStringList stored = m_settings.childKeys();
    m_settings.endGroup();
    // Of two spellings of one key, the first the file lists answers, as it did before.
    for (auto it = stored.crbegin(); it != stored.crend(); ++it)
        keys.insert(keyForm(*it), *it);
    return *m_storedKeys.insert(section, keys);
}

QString QtSettingsStore::read(const QString &section, const QString &key,
                              const QString &defaultValue) const
{
    const QString found = storedKeys(section).value(keyForm(key));
    QString value = defaultValue;
    if (!found.isEmpty()) {
        m_settings.beginGroup(section);
        const QVariant stored = m_settings.value(found);
        // An unquoted comma in a hand-edited file splits the text into a list.
        value = stored.userType() == QMetaType::QStringList
                    ? stored.toStringList().join(QStringLiteral(", "))
                    : stored.toString();
        m_settings.endGroup();
    }
    return value;
}

void QtSettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    m_settings.beginGroup(section);
    const QStringList keys = m_settings.childKeys();
    for (const QString &stored : keys) {
        if (stored != key && keyForm(stored) == keyForm(key))
            m_settings.remove(stored);
    }
    m_settings.setValue(key, value);
    m_settings.endGroup();
    m_storedKeys.remove(section);
}

bool QtSettingsStore::flush(QString *problem)
{
    m_settings.sync();
    // A FormatError tells of the file as it was read (a byte-order mark, a line without "="),
    // which the write has just put right.
    if (m_settings.status() != QSettings::AccessError)
        return true;
    if (problem)
        *problem = QDir::toNativeSeparators(m_settings.fileName()) + QStringLiteral(": ")
                   + writeFailure(m_settings.fileName());
    return false;
}
