// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/displaysettings.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SystemDialogs;
struct AppState;

// The options dialog: sections per page, the display font and its colours, tried on a sample.
// It works on a copy of the display settings, which only OK hands back. Cancel, Esc and
// turning to another window of the program throw the copy away.
class frmoptions : public QDialog
{
    Q_OBJECT

public:
    frmoptions(AppState &state, SystemDialogs &dialogs, QWidget *parent = nullptr);

signals:
    // OK has replaced the display settings; the main window is to show them.
    void applied();

private:
    void LoadOptions();
    void ShowSample();
    void cboParagraphsPerPageClick(int index);
    void cmdChangeFontClick();
    void cmdColorClick();
    void cmdBackColorClick();
    void cmdOptionsClick(int index);

    AppState &m_state;
    SystemDialogs &m_dialogs;
    DisplaySettings WorkingSettings;

    QGroupBox *famGeneral = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboParagraphsPerPage = nullptr;
    QGroupBox *famFont = nullptr;
    QLineEdit *txtSample = nullptr;
    QPushButton *cmdChangeFont = nullptr;
    QPushButton *cmdColor = nullptr;
    QPushButton *cmdBackColor = nullptr;
    std::array<QPushButton *, 2> cmdOptions{};
};
