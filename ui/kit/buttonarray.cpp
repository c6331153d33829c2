// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/buttonarray.h"

#include "ui/kit/formcontrols.h"

#include <QPushButton>

// Builds one button that its parent owns. The click handler keeps its own copies of the callback
// and the index, so the caller's ArrayButton and function may be temporaries.
QPushButton *makeArrayButton(const QString &name, const ArrayButton &button, QWidget *parent,
                             const std::function<void(int)> &clicked)
{
    auto *control = new QPushButton(QString::fromUtf8(button.caption), parent);
    placeControl(control, arrayName(name, button.index), button.twips);
    if (clicked)
        QObject::connect(control, &QPushButton::clicked, control, [clicked, index = button.index] {
            clicked(index);
        });
    return control;
}
