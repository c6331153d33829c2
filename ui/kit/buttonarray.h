// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

class QPushButton;
class QWidget;

// One button of a control array: its index in the array, its caption and its place in twips.
struct ArrayButton
{
    int index;
    const char *caption;
    QRect twips;
};

// Makes one button of the control array `name` in `parent`, placed and named "name(index)";
// `clicked`, unless empty, is called with the index when it is clicked.
QPushButton *makeArrayButton(const QString &name, const ArrayButton &button, QWidget *parent,
                             const std::function<void(int)> &clicked);

// Makes the control array `name` of `buttons`, in the order given, each at its index.
template <std::size_t N>
void makeButtonArray(std::array<QPushButton *, N> &buttons, const QString &name,
                     std::initializer_list<ArrayButton> rows, QWidget *parent,
                     const std::function<void(int)> &clicked = {})
{
    for (const ArrayButton &row : rows)
        buttons[row.index] = makeArrayButton(name, row, parent, clicked);
}
