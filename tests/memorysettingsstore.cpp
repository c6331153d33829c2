// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/memorysettingsstore.h"

namespace {

// Keeps settings as a flat list of section/key paths with their values. read and write both search
// it through indexOfKey, which ignores case, so writing "a/B" and then "A/b" leaves one entry.
qsizetype indexOfKey(const QList<QPair<QString, QString>> &entries, const QString &path)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].first.compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString entryPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString MemorySettingsStore::read(const QString &section, const QString &key,
                                  const QString &defaultValue) const
{
    const qsizetype at = indexOfKey(entries, entryPath(section, key));
    return at < 0 ? defaultValue : entries[at].second;
}

void MemorySettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString path = entryPath(section, key);
    const qsizetype at = indexOfKey(entries, path);
    // A rewrite replaces the stored capitals too, while writeOrder gains the key again.
    if (at < 0)
        entries.append({path, value});
    else
        entries[at] = {path, value};
    writeOrder.append(key);
}
