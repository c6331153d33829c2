// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class AccessConverter;

// A small window for work that reports no progress of its own: what is being done, a busy bar
// and Cancel. Esc and closing the window cancel as well.
class frmProgress : public QDialog
{
    Q_OBJECT

public:
    explicit frmProgress(const QString &text, QWidget *parent = nullptr);
};

// Runs `converter` while a progress window tells `text`; Cancel there stops it, and so does
// `stopAtOnce` as soon as it has started.
void convertWithProgress(AccessConverter &converter, const QString &text, bool stopAtOnce = false);
