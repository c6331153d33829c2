// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

// Text boxes claim keys such as Ctrl+X and Ctrl+C for themselves; installed on a text box,
// this lets the window's menu shortcuts win there.
class ShortcutFilter : public QObject
{
public:
    ShortcutFilter(QList<QKeySequence> shortcuts, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QKeySequence> m_shortcuts;
};
