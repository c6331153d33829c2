#pragma once

#include "platform/twips.h"

#include <QRect>
#include <QString>
#include <QWidget>

// Places a control given in twips and names it, so forms can build themselves from tables
// and tests can find each control by its name.
inline void placeControl(QWidget *control, const QString &objectName, const QRect &twipsRect)
{
    control->setObjectName(objectName);
    control->setGeometry(twips::toPixels(twipsRect));
}

// The object name of element `index` of a control array: "cmdFind(0)".
inline QString arrayName(const QString &name, int index)
{
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}
