// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/centerform.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Centres a window on its screen or on its owner's window. CenterOnOwner() falls back on
// CenterForm() when there is no visible owner to measure against.
void CenterForm(QWidget *form)
{
    const QScreen *screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    const QRect screenArea = twips::fromPixels(screen->geometry());
    const QRect frame = twips::fromPixels(form->frameGeometry());
    const int left = twips::toPixels((screenArea.width() - frame.width()) / 2.0);
    const int top = twips::toPixels((screenArea.height() - frame.height()) / 2.0);
    // A screen beside the primary one has its own origin.
    form->move(screen->geometry().topLeft() + QPoint(left, top));
}

void CenterOnOwner(QWidget *form)
{
    // The parent may be a widget inside a window, so its top-level window is what counts.
    const QWidget *owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        CenterForm(form);
        return;
    }
    // An owner 800 wide at x 100 has its centre at 499, so a form 300 wide goes to 349.
    const QRect around = owner->frameGeometry();
    const QRect frame = form->frameGeometry();
    // A window's position is that of its frame.
    form->move(around.center() - QPoint(frame.width() / 2, frame.height() / 2));
}
