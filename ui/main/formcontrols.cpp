// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/formcontrols.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The controls inside `container` in reading order. A control that takes Tab is one stop; any
// other widget with children (a frame) is a block in its own place, read through in turn.
void appendInReadingOrder(QWidget *container, std::vector<QWidget *> &order)
{
    std::vector<QWidget *> children;
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow())
            children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() < b->y();
    });
    // A row is the controls whose top lies above the middle of its first control, so a label,
    // a box and a button side by side are one row however their tops differ by a few twips.
    for (auto row = children.begin(); row != children.end();) {
        const QRect first = (*row)->geometry();
        const int middle = first.top() + first.height() / 2;
        auto end = std::find_if(row, children.end(), [middle](const QWidget *w) {
            return w->y() > middle;
        });
        std::stable_sort(row, end, [](const QWidget *a, const QWidget *b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        for (auto it = row; it != end; ++it) {
            if (takesTab(*it))
                order.push_back(*it);
            else
                appendInReadingOrder(*it, order);
        }
        row = end;
    }
}

QString labelFor(const QWidget *control, const QWidget *container)
{
    for (const QLabel *label : container->findChildren<QLabel *>())
        if (label->buddy() == control)
            return captionWithoutMnemonic(label->text());
    for (const QWidget *up = control->parentWidget(); up && up != container->parentWidget();
         up = up->parentWidget())
        if (const auto *frame = qobject_cast<const QGroupBox *>(up))
            return captionWithoutMnemonic(frame->title());
    // The one input of a small window is named by the window.
    return control->window()->windowTitle();
}

class SidewaysArrows : public QObject
{
public:
    explicit SidewaysArrows(QAbstractScrollArea *list)
        : QObject(list)
        , m_list(list)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
            return false;
        // A few characters at a time, as a reader reads along a line.
        QScrollBar *bar = m_list->horizontalScrollBar();
        const int step = 8 * m_list->fontMetrics().horizontalAdvance(QLatin1Char('M'));
        bar->setValue(bar->value() + (key->key() == Qt::Key_Right ? step : -step));
        return true;
    }

private:
    QAbstractScrollArea *m_list;
};

} // namespace

QString captionWithoutMnemonic(const QString &caption)
{
    QString result;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        result += caption[i];
    }
    return result;
}

void finishControls(QWidget *container)
{
    std::vector<QWidget *> order;
    appendInReadingOrder(container, order);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // A multi-line box would keep Tab as a character; the keys must get out of it.
    for (QWidget *control : order)
        if (auto *box = qobject_cast<QPlainTextEdit *>(control))
            box->setTabChangesFocus(true);
    // Font sizes do not grow quite as the twips do: a wrapped text that a larger font pushes
    // past its label keeps the largest size that fits, as it fits at the design font.
    for (QLabel *label : container->findChildren<QLabel *>()) {
        QFont font = label->font();
        while (label->wordWrap() && label->heightForWidth(label->width()) > label->height()
               && font.pointSizeF() > 1) {
            font.setPointSizeF(font.pointSizeF() - 0.25);
            label->setFont(font);
        }
    }
    // Buttons, labels and frames are named by their own captions already.
    for (QWidget *control : order)
        if (control->accessibleName().isEmpty() && !qobject_cast<QAbstractButton *>(control))
            control->setAccessibleName(labelFor(control, container));
}

QFont fixedPitchFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont narrowFont(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")});
    font.setStyleHint(QFont::SansSerif);
    // Asked of a narrow face this changes nothing; any other face is drawn narrower.
    font.setStretch(QFont::Condensed);
    font.setPointSizeF(twips::fontPoints(pointSize));
    return font;
}

void scrollSidewaysWithArrows(QAbstractScrollArea *list)
{
    list->installEventFilter(new SidewaysArrows(list));
}
