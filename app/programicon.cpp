#include "app/programicon.h"

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/orsavine-48.png"));
    icon.addFile(QStringLiteral(":/icons/orsavine-256.png"));
    return icon;
}
