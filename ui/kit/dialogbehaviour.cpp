// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/dialogbehaviour.h"

#include <QApplication>
#include <QEvent>

namespace {

// Gives windows their activation behaviour through event filters, with no subclassing. Each filter
// is a child of the window it watches and is deleted with it. One filter sees the window
// deactivated and runs a callback from the event loop; the other sees it hidden and passes
// activation to its parent. The property named here marks the windows that have the first filter,
// so that one can recognise another.
const char kTurnsAwayProperty[] = "orsavineReactsWhenTurnedAway";

class TurnedAwayFilter : public QObject
{
public:
    TurnedAwayFilter(QWidget *window, std::function<void()> react, TurnedTo counted)
        : QObject(window)
        , m_window(window)
        , m_react(std::move(react))
        , m_counted(counted)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowDeactivate && turnedAway())
            // After the activation change has been delivered, not inside it.
            QMetaObject::invokeMethod(
                m_window,
                [this] {
                    // Tested again because the window may have been hidden or reactivated before
                    // the queued call runs.
                    if (m_window->isVisible() && turnedAway())
                        m_react();
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    bool turnedAway() const
    {
        const QWidget *active = QApplication::activeWindow();
        // No active window means that none of the program's own windows has the focus.
        return active && active != m_window && !QApplication::activeModalWidget()
               && (m_counted == TurnedTo::AnyWindow
                   || !active->property(kTurnsAwayProperty).toBool());
    }

    QWidget *m_window;
    std::function<void()> m_react;
    TurnedTo m_counted;
};

class ReturnToOwnerFilter : public QObject
{
public:
    explicit ReturnToOwnerFilter(QWidget *window)
        : QObject(window)
        , m_window(window)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide)
            returnToOwner();
        return QObject::eventFilter(watched, event);
    }

private:
    void returnToOwner() const
    {
        QWidget *owner = m_window->parentWidget();
        const QWidget *active = QApplication::activeWindow();
        // Another active window means the reader has already gone elsewhere, and activation is not
        // taken from it.
        if (!owner || !owner->isVisible() || (active && active != m_window))
            return;
        // The search is recursive, so windows nested deeper under the owner count too.
        for (const QWidget *other : owner->findChildren<QWidget *>()) {
            if (other != m_window && other->isWindow() && other->isVisible())
                return;
        }
        owner->window()->activateWindow();
    }

    QWidget *m_window;
};

} // namespace

void returnToOwnerWhenClosed(QWidget *window)
{
    window->installEventFilter(new ReturnToOwnerFilter(window));
}

void onTurnedAway(QWidget *window, std::function<void()> react, TurnedTo counted)
{
    // Set whatever `counted` is, so a window that reacts to AnyWindow is also passed over by those
    // using WindowThatStays.
    window->setProperty(kTurnsAwayProperty, true);
    window->installEventFilter(new TurnedAwayFilter(window, std::move(react), counted));
}

void keepInFrontWithBeep(QWidget *window)
{
    onTurnedAway(window, [window] {
        QApplication::beep();
        bringToFront(window);
    });
}

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
