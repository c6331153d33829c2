// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The numbers of the menus and of their items, as the arrays of MainMenu are indexed and as
// the menus' handlers receive them.
namespace MenuIndex {
enum Main : int { File = 0, Edit = 1, View = 2, Tools = 3, BookMark = 4, Help = 5 };
enum FileItem : int { Print = 0, Export = 2, Exit = 4 };
enum EditItem : int { Copy = 0 };
enum ViewItem : int {
    TextWindow = 0,
    HeadersIndex = 1,
    NoteWindow = 2,
    SectionsPerPage = 4,
    FontSize = 5
};
enum ToolsItem : int {
    Options = 1,
    FindNote = 3,
    GotoPage = 4,
    FeastWizard = 6,
    NoteVersions = 8,
    NotesFromFile = 9
};
// The bookmarks themselves follow from FirstBookmark on.
enum BookMarkItem : int { AddBookmark = 0, EditBookmarks = 1, FirstBookmark = 3 };
enum HelpItem : int { OtherSoftware = 2, About = 4 };
} // namespace MenuIndex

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
