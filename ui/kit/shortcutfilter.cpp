// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/shortcutfilter.h"

#include <QKeyEvent>

// Swallows ShortcutOverride for the listed keys and leaves it ignored. Had the text box accepted
// it, the key would arrive as ordinary typing; this way the shortcut can still fire.
ShortcutFilter::ShortcutFilter(QList<QKeySequence> shortcuts, QObject *parent)
    : QObject(parent)
    , m_shortcuts(std::move(shortcuts))
{}

bool ShortcutFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_shortcuts.contains(pressed)) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
