// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programversion.h"

namespace {

const char kCopyright[] = "Copyright 2026 the Orsavine maintainers.";

} // namespace

QString programVersion()
{
    return QStringLiteral(ORSAVINE_VERSION);
}

QString licenceNotice()
{
    return QString::fromLatin1(kCopyright)
           + QStringLiteral(" Free software under the GNU General Public License, version 3 or "
                            "later, with ABSOLUTELY NO WARRANTY.");
}

QString versionText(const QString &command)
{
    return command + QLatin1Char(' ') + programVersion() + QLatin1Char('\n')
           + QString::fromLatin1(kCopyright) + QLatin1Char('\n')
           + QStringLiteral("License GPLv3+: GNU GPL version 3 or later.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n");
}
