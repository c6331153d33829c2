#include "data/bookcopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool copyBookFile(const QString &from, const QString &to, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return fail(QStringLiteral("its folder cannot be made"));
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFile::NoError)
            return fail(source.errorString());
        if (target.write(chunk) != chunk.size())
            return fail(target.errorString());
    }
    if (!target.commit())
        return fail(target.errorString());
    return true;
}
