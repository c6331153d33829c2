// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/seams.h"

#include <QWidget>

#include <array>

class DataControl;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextBox;
struct AppState;

// The 19-Day Feast Preparation Wizard: community, Feast, number of writings, theme, output.
// Its own record set on the book file searches the whole book and never moves the main page.
class frmFeast : public QWidget
{
    Q_OBJECT

public:
    frmFeast(AppState &state, const Seams &seams, const QString &databaseName,
             QWidget *parent = nullptr);

    int FeastStep = 1;
    void ShowFeastStep();
    // Searches the book for the theme; true when the selection may follow.
    bool SearchFeastTheme();

private:
    static constexpr int kSteps = 5;

    void buildControls();
    bool openFeastSet();
    void cmdNextClick(int index);
    void cmdPreviousClick(int index);
    void cmdOutputClick(int index);
    void showSelection();

    AppState &m_state;
    Seams m_seams;
    QString m_databaseName;
    bool m_feastSetOpen = false;

    QLabel *lblStep = nullptr;
    QLabel *lblStepNumber = nullptr;
    std::array<QGroupBox *, kSteps> famFeast{};
    TextBox *txtCommunityName = nullptr;
    QComboBox *cmbFeastname = nullptr;
    QComboBox *cmbNumber = nullptr;
    QLineEdit *txtConcept = nullptr;
    std::array<QPushButton *, 4> cmdNext{};
    std::array<QPushButton *, 4> cmdPrevious{};
    std::array<QPushButton *, 2> cmdOutput{};
    QPushButton *cmdcancel = nullptr;
    DataControl *datFeast = nullptr;
};
