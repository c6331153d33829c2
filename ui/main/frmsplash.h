// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The borderless window with the program's picture and title, shown while the program starts.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

private:
    QWidget *picSplash = nullptr;
    QLabel *lblTitle = nullptr;
};
