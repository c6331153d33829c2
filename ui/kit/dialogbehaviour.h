// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Which windows of the program count when the reader turns to them.
enum class TurnedTo {
    // Not one that reacts the same way, so two such windows never fight for the front.
    WindowThatStays,
    // Any, for a window that only closes.
    AnyWindow,
};

// Calls `react` once the reader has turned from `window` to another window of the program
// that `counted` names. A message box or other modal window taking over, or another program,
// does not count.
void onTurnedAway(QWidget *window, std::function<void()> react,
                  TurnedTo counted = TurnedTo::WindowThatStays);

// Brings `window` straight back to the front, with the system beep, whenever the reader
// turns to another window of the program.
void keepInFrontWithBeep(QWidget *window);

// When `window` closes while it is the active window, its owner becomes active again, unless
// another of the owner's windows is open, so the keys go on to the owner.
void returnToOwnerWhenClosed(QWidget *window);

// Shows, raises and activates a window.
void bringToFront(QWidget *window);

// Brings the modeless window in `slot` to the front, first making it with `make` when there
// is none or it has been closed.
template <class Window, class Make> Window *showModeless(QPointer<Window> &slot, Make make)
{
    if (!slot || !slot->isVisible())
        slot = make();
    bringToFront(slot);
    return slot;
}
