// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;

// A notice over the foot of the page that takes neither the focus nor a key: what happens to
// the notes while the reader types (a note not saved yet, another program's text kept, the book
// file replaced or gone) is told here instead of in a message box that would take the keys.
// It stays until the reader closes it or the next notice takes its place.
class NoticeBar : public QFrame
{
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent);

    void showNotice(const QString &text);
    QString text() const;
    // Along the bottom of `area`, in the parent's coordinates, as high as the text needs.
    void placeAlong(const QRect &area);

private:
    QLabel *m_text = nullptr;
    QRect m_area;
};
