// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>

// The horizontal scroll bar of the main window. Left goes back and Right forward, as do Up
// and Page Up back and Down and Page Down forward.
class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(QWidget *parent = nullptr);

    // Lets go of a held arrow or trough, so that its press repeats no more. A message box
    // opened during the press would swallow the release.
    void releasePress();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
