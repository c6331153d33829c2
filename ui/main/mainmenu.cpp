// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mainmenu.h"

#include "ui/main/formcontrols.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Builds the menu bar from short tables and records each action in an array slot that equals its
// index, so that other code can reach an entry by number. Separators take a slot as well, and some
// arrays have slots that no table fills. Once the bar stands, the shortcuts can be collected from
// those arrays, and window buttons whose Alt letter matches a menu title can be made to give it
// up.
struct Item
{
    int index;
    const char *caption; // "-" for a separator
    QKeySequence shortcut = {};
};

// The item's own index picks the slot, not its place in the list, and it is not checked: each
// index must be below N. Slots without an item are left untouched.
template <std::size_t N>
void addItems(QMenu *menu, const char *arrayName_, std::array<QAction *, N> &actions,
              std::initializer_list<Item> items)
{
    for (const Item &item : items) {
        // A separator is an action too and gets a name and slot like the rest, so the numbering
        // has no hole at it.
        const bool separator = QLatin1String(item.caption) == QLatin1String("-");
        QAction *action =
            separator ? menu->addSeparator() : menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(arrayName(QString::fromLatin1(arrayName_), item.index));
        action->setShortcut(item.shortcut);
        actions[item.index] = action;
    }
}

QMenu *addMenu(QMenuBar *bar, MainMenu &menu, int index, const char *caption)
{
    // Titles are read as Latin-1, while item captions are read as UTF-8, so a title with letters
    // beyond ASCII would come out garbled here.
    QMenu *result = bar->addMenu(QString::fromLatin1(caption));
    result->setObjectName(arrayName(QStringLiteral("mnuMain"), index));
    menu.mnuMain[index] = result;
    return result;
}

// A submenu is recorded by its menu action, which lets it share the View array with the plain
// entries: slots 4 and 5 follow 0 to 3.
QMenu *addSubmenu(QMenu *parent, MainMenu &menu, int index, const char *caption)
{
    QMenu *sub = parent->addMenu(QString::fromLatin1(caption));
    sub->menuAction()->setObjectName(arrayName(QStringLiteral("mnuView"), index));
    menu.mnuView[index] = sub->menuAction();
    return sub;
}

} // namespace

QList<QKeySequence> MainMenu::shortcuts() const
{
    QList<QKeySequence> keys;
    auto collect = [&keys](const auto &actions) {
        // Null slots are passed over, for example Tools 0 and Help 0 and 1, as are entries without
        // a shortcut, including separators and submenus.
        for (QAction *action : actions)
            if (action && !action->shortcut().isEmpty())
                keys << action->shortcut();
    };
    collect(mnuFile);
    collect(mnuEdit);
    collect(mnuView);
    collect(mnuPara);
    collect(mnuFont);
    collect(mnuTools);
    collect(mnuBookMark);
    collect(mnuHelp);
    return keys;
}

// The struct holds plain pointers. The actions and menus belong to the bar's menus, so the result
// may be copied but must not be used after the bar is gone.
MainMenu buildMainMenu(QMenuBar *bar)
{
    MainMenu menu;

    addItems(addMenu(bar, menu, 0, "&File"), "mnuFile", menu.mnuFile,
             {{0, "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
              {1, "-"},
              {2, "&Export to Text File", QKeySequence(Qt::CTRL | Qt::Key_T)},
              {3, "-"},
              {4, "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)}});

    addItems(addMenu(bar, menu, 1, "&Edit"), "mnuEdit", menu.mnuEdit,
             {{0, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)}});

    QMenu *view = addMenu(bar, menu, 2, "&View");
    addItems(view, "mnuView", menu.mnuView,
             {{0, "&This text in new window...", QKeySequence(Qt::CTRL | Qt::Key_N)},
              {1, "&Headers Index...", QKeySequence(Qt::CTRL | Qt::Key_H)},
              {2, "&Note Window"},
              {3, "-"}});
    menu.mnuView[2]->setCheckable(true);
    menu.mnuView[2]->setChecked(true);

    QMenu *paragraphs = addSubmenu(view, menu, 4, "&Sections per page");
    // F10 is left out because Shift+F10 commonly opens the context menu. Ten sections therefore
    // use Shift+F11: n = 10 takes paraKeys[9].
    const std::array<Qt::Key, 10> paraKeys = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,
                                              Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                                              Qt::Key_F9, Qt::Key_F11};
    for (int n = 1; n <= 10; ++n) {
        QAction *action = paragraphs->addAction(QString::number(n));
        action->setObjectName(arrayName(QStringLiteral("mnuPara"), n));
        action->setShortcut(QKeySequence(Qt::SHIFT | paraKeys[n - 1]));
        action->setCheckable(true);
        // The slot is the number of sections itself, so the array must reach index 10 and slot 0
        // is not filled here.
        menu.mnuPara[n] = action;
    }

    QMenu *fontSizes = addSubmenu(view, menu, 5, "&Font Size");
    addItems(fontSizes, "mnuFont", menu.mnuFont,
             {{0, "&Small"},
              {1, "&Medium"},
              {2, "&Large"},
              {3, "&Extra Large"},
              {4, "&Really too large"}});
    // There is no null check, so each slot of this array must have been filled by the table above.
    for (QAction *action : menu.mnuFont)
        action->setCheckable(true);

    addItems(addMenu(bar, menu, 3, "&Tools"), "mnuTools", menu.mnuTools,
             {{1, "&Options...", QKeySequence(Qt::CTRL | Qt::Key_O)},
              {2, "-"},
              {3, "&Find Your Note...", QKeySequence(Qt::CTRL | Qt::Key_Y)},
              {4, "&Goto Page...", QKeySequence(Qt::Key_F5)},
              {5, "-"},
              {6, "&Feast Preparation Wizard..."},
              {7, "-"},
              {8, "Earlier &versions of this note..."},
              {9, "&Notes from another book file..."}});

    QMenu *bookmarks = addMenu(bar, menu, 4, "&BookMark");
    addItems(bookmarks, "mnuBookMark", menu.mnuBookMark,
             {{0, "&Add Bookmark", QKeySequence(Qt::CTRL | Qt::Key_A)},
              {1, "&Edit/Remove BookMarks"},
              {2, "-"}});
    // Nine blank entries are made in advance and kept hidden until they are given a text and
    // shown. They have neither caption nor shortcut here.
    for (int index = 3; index <= 11; ++index) {
        QAction *action = bookmarks->addAction(QString());
        action->setObjectName(arrayName(QStringLiteral("mnuBookMark"), index));
        action->setVisible(false);
        menu.mnuBookMark[index] = action;
    }

    addItems(addMenu(bar, menu, 5, "&Help"), "mnuHelp", menu.mnuHelp,
             {{2, "Other Bahá'í Software you can get!"}, {3, "-"}, {4, "&About..."}});
    return menu;
}

// A button takes an Alt shortcut from the & in its text, and where a menu title has the same
// letter the key would be ambiguous: a button "&Find" and the File menu both claim Alt+F. Setting
// a button's text sets its shortcut again, so call this after the menus are built and the captions
// are final. Only buttons already in the window are reached.
void leaveMenuLettersToMenus(const MainMenu &menu, QWidget *window)
{
    QList<QKeySequence> menuKeys;
    // Each title needs an & letter: one without would add an empty key, which matches every button
    // that has no letter and would clear its shortcut.
    for (const QMenu *item : menu.mnuMain)
        menuKeys << QKeySequence::mnemonic(item->title());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (menuKeys.contains(QKeySequence::mnemonic(button->text())))
            button->setShortcut(QKeySequence());
}
