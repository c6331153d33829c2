// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;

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

// A caption as read aloud: "&Next" is "Next", "&&" one "&".
QString captionWithoutMnemonic(const QString &caption);

// Once a form's controls are placed: Tab walks them in reading order of their places (rows
// top to bottom, each row left to right, a frame's controls together where the frame stands),
// every input without a name of its own takes the text of its label or of its frame, so
// screen readers can name it, and every wrapped label's text fits its height.
void finishControls(QWidget *container);

// The font of the lists whose lines are filled with blanks to stand in columns.
QFont fixedPitchFont();

// A narrow face, for texts that must fit small controls. Where none is installed, the sans
// face drawn condensed stands in for it.
QFont narrowFont(int pointSize);

// Left and Right scroll `list` sideways, for lines wider than it.
void scrollSidewaysWithArrows(QAbstractScrollArea *list);
