// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Which file a path leads to: its device and inode, where the system tells them. Two paths
// with equal identities name one file; a file replaced by a rename has another identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false; // false: no plain file there

    bool operator==(const FileIdentity &) const = default;
};

// The identity of the plain file at `path`, through links.
FileIdentity fileIdentity(const QString &path);
