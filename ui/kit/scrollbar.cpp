// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/scrollbar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{}

void ScrollBar::releasePress()
{
    setRepeatAction(SliderNoAction);
    // Ends the press as the release would have, so that the arrow no longer looks held.
    const QPointF inside(width() / 2.0, height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}

void ScrollBar::keyPressEvent(QKeyEvent *event)
{
    // Qt runs a scroll bar's controls the other way round so that Up goes back; for a
    // horizontal bar that turns Left and Right round too.
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}
