// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class Prompter;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RecordSet;
struct AppState;

// Adds a bookmark for the record that `mainSet` stands on when OK is pressed.
class frmAddBookMark : public QDialog
{
    Q_OBJECT

public:
    frmAddBookMark(AppState &state, RecordSet &mainSet, Prompter &prompter,
                   QWidget *parent = nullptr);

signals:
    // After OK has stored the bookmark.
    void bookmarksChanged();

private:
    void cmdAddBookMarkClick(int index);

    AppState &m_state;
    RecordSet &m_mainSet;
    Prompter &m_prompter;

    QGroupBox *famAddBookMark = nullptr;
    QLineEdit *txtAddBookMark = nullptr;
    std::array<QPushButton *, 2> cmdAddBookMark{};
};
