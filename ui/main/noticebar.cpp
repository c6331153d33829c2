// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/noticebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// Builds a framed strip with a text and a close button, laid over the bottom of an area of its
// parent. showNotice sets the text, places the strip along the area last given to placeAlong and
// shows it; the button only hides it. Neither the strip nor its button accepts the focus.
NoticeBar::NoticeBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("noticeBar"));
    setAccessibleName(QStringLiteral("Notice about your notes"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::NoFocus);
    // The tool-tip colours are a pair the desktop keeps readable on each other.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    m_text->setForegroundRole(QPalette::ToolTipText);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(QStringLiteral("×"));
    close->setAccessibleName(QStringLiteral("Close the notice"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 2, 4);
    row->addWidget(m_text, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    // Hidden explicitly, so that showing the parent does not bring up an empty notice.
    hide();
}

void NoticeBar::showNotice(const QString &text)
{
    m_text->setText(text);
    // Placed after the text is set, since the height depends on how the new text wraps.
    placeAlong(m_area);
    show();
    raise();
}

QString NoticeBar::text() const
{
    // Closing leaves the old text in the label, so visibility decides whether there is a notice.
    return isVisible() ? m_text->text() : QString();
}

void NoticeBar::placeAlong(const QRect &area)
{
    // Kept even while hidden, so a later notice finds its place.
    m_area = area;
    if (area.isEmpty())
        return;
    const int height = std::min(heightForWidth(area.width()), area.height());
    // QRect::bottom() is the last row inside, hence the + 1: for rows 0 to 399 and a height of 30
    // the strip starts at 370.
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}
