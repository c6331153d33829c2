// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The menu of the main window. Each array is indexed as its items are numbered; numbers that
// no item has stay null (mnuTools starts at 1, mnuHelp at 2, mnuPara at 1).
struct MainMenu
{
    std::array<QMenu *, 6> mnuMain{};
    std::array<QAction *, 5> mnuFile{};
    std::array<QAction *, 1> mnuEdit{};
    std::array<QAction *, 6> mnuView{};
    std::array<QAction *, 11> mnuPara{};
    std::array<QAction *, 5> mnuFont{};
    std::array<QAction *, 10> mnuTools{};
    std::array<QAction *, 12> mnuBookMark{};
    std::array<QAction *, 5> mnuHelp{};

    // Every shortcut key of the menu.
    QList<QKeySequence> shortcuts() const;
};

// Builds the whole menu into `bar`, every item named as "mnuFile(0)".
MainMenu buildMainMenu(QMenuBar *bar);

// Alt and a menu's letter opens that menu at the first press, as on every desktop: a button of
// `window` whose caption has the same letter keeps it underlined but leaves the key to the menu.
void leaveMenuLettersToMenus(const MainMenu &menu, QWidget *window);
