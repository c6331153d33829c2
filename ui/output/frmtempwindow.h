// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class Prompter;
class QPushButton;
class TextBox;
struct DisplaySettings;

// The text window: a copy of the page to read beside the main window, select, edit and copy,
// without touching the book. Closed by its "Cl&ose" button or Esc.
class frmTempWindow : public QDialog
{
    Q_OBJECT

public:
    frmTempWindow(const DisplaySettings &settings, const QString &pageText, Prompter &prompter,
                  QWidget *parent = nullptr);

private:
    void FillTextWindow(const DisplaySettings &settings, const QString &pageText);
    void cmdTempClick(int index);

    Prompter &m_prompter;
    TextBox *txtTempWindow = nullptr;
    std::array<QPushButton *, 3> cmdTemp{};
};
