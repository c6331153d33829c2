// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// A small window for work that reports no progress of its own: what is being done, a busy bar
// and Cancel. Esc and closing the window cancel as well.
class frmProgress : public QDialog
{
    Q_OBJECT

public:
    explicit frmProgress(const QString &text, QWidget *parent = nullptr);
};
