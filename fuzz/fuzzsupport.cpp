// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzsupport.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// Reports a broken check on stderr and aborts; the other functions here give the fuzz targets
// their scratch folder and input texts.
void fuzzFailure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

QString fuzzScratchFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        fuzzFailure("no scratch folder");
    // Made on the first call and removed at a normal exit; an abort leaves it behind.
    return folder.path();
}

QStringList fuzzTexts(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList texts;
    for (const QByteArray &piece : bytes.split('\0'))
        texts.append(QString::fromUtf8(piece));
    return texts;
}
