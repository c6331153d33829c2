// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/criteria.h"

#include <QRegularExpression>

// Turns ID text into a criterion, checking its form before its range.
IdEquals idEqualsText(const QString &idText)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = idText.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        return {};
    bool ok = false;
    const qint64 id = trimmed.toLongLong(&ok);
    // 9223372036854775808 passes the pattern but exceeds qint64, so it too matches nothing.
    if (!ok)
        return {};
    return {id};
}
