// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QPushButton;
class Prompter;
class RecordSet;
struct AppState;

// The go-to-page dialog: shows the page view from the first section on a printed page.
class frmGoto : public QDialog
{
    Q_OBJECT

public:
    frmGoto(AppState &state, RecordSet &set, Prompter &prompter, QWidget *parent);

    void reject() override;

private:
    void cmdGotoClick(int index);

    AppState &m_state;
    RecordSet &m_set;
    Prompter &m_prompter;

    QComboBox *cmbPage = nullptr;
    std::array<QPushButton *, 2> cmdGoto{};
};
