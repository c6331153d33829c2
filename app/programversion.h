// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The version this build was made as.
QString programVersion();

// The copyright and the licence in a few words, as the About box shows them.
QString licenceNotice();

// What `command --version` prints: the command, the version, the copyright and the licence.
QString versionText(const QString &command);
