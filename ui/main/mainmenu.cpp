// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mainmenu.h"

#include "ui/kit/formcontrols.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Item
{
    int index;
    const char *caption; // "-" for a separator
    QKeySequence shortcut = {};
};

template <std::size_t N>
void addItems(QMenu *menu, const char *arrayName_, std::array<QAction *, N> &actions,
              std::initializer_list<Item> items)
{
    for (const Item &item : items) {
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
    QMenu *result = bar->addMenu(QString::fromLatin1(caption));
    result->setObjectName(arrayName(QStringLiteral("mnuMain"), index));
    menu.mnuMain[index] = result;
    return result;
}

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

MainMenu buildMainMenu(QMenuBar *bar)
{
    MainMenu menu;

    addItems(addMenu(bar, menu, MenuIndex::File, "&File"), "mnuFile", menu.mnuFile,
             {{MenuIndex::Print, "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
              {1, "-"},
              {MenuIndex::Export, "&Export to Text File", QKeySequence(Qt::CTRL | Qt::Key_T)},
              {3, "-"},
              {MenuIndex::Exit, "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)}});

    addItems(addMenu(bar, menu, MenuIndex::Edit, "&Edit"), "mnuEdit", menu.mnuEdit,
             {{MenuIndex::Copy, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)}});

    QMenu *view = addMenu(bar, menu, MenuIndex::View, "&View");
    addItems(
        view, "mnuView", menu.mnuView,
        {{MenuIndex::TextWindow, "&This text in new window...", QKeySequence(Qt::CTRL | Qt::Key_N)},
         {MenuIndex::HeadersIndex, "&Headers Index...", QKeySequence(Qt::CTRL | Qt::Key_H)},
         {MenuIndex::NoteWindow, "&Note Window"},
         {3, "-"}});
    menu.mnuView[MenuIndex::NoteWindow]->setCheckable(true);
    menu.mnuView[MenuIndex::NoteWindow]->setChecked(true);

    QMenu *paragraphs = addSubmenu(view, menu, MenuIndex::SectionsPerPage, "&Sections per page");
    const std::array<Qt::Key, 10> paraKeys = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,
                                              Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                                              Qt::Key_F9, Qt::Key_F11};
    for (int n = 1; n <= 10; ++n) {
        QAction *action = paragraphs->addAction(QString::number(n));
        action->setObjectName(arrayName(QStringLiteral("mnuPara"), n));
        action->setShortcut(QKeySequence(Qt::SHIFT | paraKeys[n - 1]));
        action->setCheckable(true);
        menu.mnuPara[n] = action;
    }

    QMenu *fontSizes = addSubmenu(view, menu, MenuIndex::FontSize, "&Font Size");
    addItems(fontSizes, "mnuFont", menu.mnuFont,
             {{0, "&Small"},
              {1, "&Medium"},
              {2, "&Large"},
              {3, "&Extra Large"},
              {4, "&Really too large"}});
    for (QAction *action : menu.mnuFont)
        action->setCheckable(true);

    addItems(addMenu(bar, menu, MenuIndex::Tools, "&Tools"), "mnuTools", menu.mnuTools,
             {{MenuIndex::Options, "&Options...", QKeySequence(Qt::CTRL | Qt::Key_O)},
              {2, "-"},
              {MenuIndex::FindNote, "&Find Your Note...", QKeySequence(Qt::CTRL | Qt::Key_Y)},
              {MenuIndex::GotoPage, "&Goto Page...", QKeySequence(Qt::Key_F5)},
              {5, "-"},
              {MenuIndex::FeastWizard, "&Feast Preparation Wizard..."},
              {7, "-"},
              {MenuIndex::NoteVersions, "Earlier &versions of this note..."},
              {MenuIndex::NotesFromFile, "&Notes from another book file..."}});

    QMenu *bookmarks = addMenu(bar, menu, MenuIndex::BookMark, "&BookMark");
    addItems(bookmarks, "mnuBookMark", menu.mnuBookMark,
             {{MenuIndex::AddBookmark, "&Add Bookmark", QKeySequence(Qt::CTRL | Qt::Key_A)},
              {MenuIndex::EditBookmarks, "&Edit/Remove BookMarks"},
              {2, "-"}});
    for (int index = MenuIndex::FirstBookmark; index <= 11; ++index) {
        QAction *action = bookmarks->addAction(QString());
        action->setObjectName(arrayName(QStringLiteral("mnuBookMark"), index));
        action->setVisible(false);
        menu.mnuBookMark[index] = action;
    }

    addItems(addMenu(bar, menu, MenuIndex::Help, "&Help"), "mnuHelp", menu.mnuHelp,
             {{MenuIndex::OtherSoftware, "Other Bahá'í Software you can get!"},
              {3, "-"},
              {MenuIndex::About, "&About..."}});
    return menu;
}

void leaveMenuLettersToMenus(const MainMenu &menu, QWidget *window)
{
    QList<QKeySequence> menuKeys;
    for (const QMenu *item : menu.mnuMain)
        menuKeys << QKeySequence::mnemonic(item->title());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (menuKeys.contains(QKeySequence::mnemonic(button->text())))
            button->setShortcut(QKeySequence());
}
