// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/bookmarktable.h"

#include <QDialog>

#include <array>

class Prompter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppState;

// Renames and removes the bookmarks; nothing changes until OK.
class frmBookMark : public QDialog
{
    Q_OBJECT

public:
    frmBookMark(AppState &state, Prompter &prompter, QWidget *parent = nullptr);

    void FillBookmarkRows();

signals:
    // After OK has written the rows back.
    void bookmarksChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static constexpr int kRows = 9;

    void cmdClearClick(int row);
    void cmdBookmarkClick(int index);
    void setRowVisible(int row, bool visible);

    AppState &m_state;
    Prompter &m_prompter;
    // The table as the rows were filled from it.
    BookmarkTable m_loaded{};

    QGroupBox *famBookMark = nullptr;
    std::array<QLabel *, 3> lblTitleSection{};
    std::array<QLineEdit *, kRows> txtBookmark{};
    std::array<QLabel *, kRows> lblSection{};
    std::array<QLabel *, kRows> Label1{};
    std::array<QPushButton *, kRows> cmdClear{};
    std::array<QLabel *, 12> txtID{};
    std::array<QPushButton *, 2> cmdBookmark{};
};
