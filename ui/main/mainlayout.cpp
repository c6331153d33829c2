// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mainlayout.h"

namespace {

constexpr int margin = 50;
// The note box and the bar leave the window this way when the pane is off, so that the note box
// stays bound and keeps reading and writing notes.
constexpr int outOfSight = -20000;

void setWidth(QRect &rect, int width)
{
    if (width >= 0)
        rect.setWidth(width);
}

void setHeight(QRect &rect, int height)
{
    if (height >= 0)
        rect.setHeight(height);
}

} // namespace

MainLayout initialMainLayout()
{
    return {
        .famTextToLookFor = QRect(0, 3950, 3510, 1095),
        .famMove = QRect(3570, 3950, 3390, 1095),
        .famQuery = QRect(7035, 3950, 1110, 1095),
        .famGoTo = QRect(8190, 3950, 1170, 1095),
        .famPage = QRect(0, 0, 9360, 3900),
        .txtMain = QRect(50, 150, 9260, 2780),
        .cmdBar = QRect(50, 2930, 9260, 195),
        .txtNote = QRect(50, 3125, 9260, 700),
    };
}

MainLayout computeMainLayout(const MainLayout &current, const MainLayoutInput &input)
{
    MainLayout l = current;
    const int height = input.client.height();

    l.famTextToLookFor.moveTop(height - l.famTextToLookFor.height() - margin);
    l.famMove.moveTop(l.famTextToLookFor.top());

    l.famPage.moveLeft(input.client.left());
    l.famPage.moveTop(input.client.top());
    setWidth(l.famPage, input.client.width());
    setHeight(l.famPage, height - l.famTextToLookFor.height() - 2 * margin);

    l.famQuery.moveTop(l.famMove.top());
    l.famGoTo.moveTop(l.famMove.top());

    l.txtMain.moveLeft(margin);
    setWidth(l.txtMain, l.famPage.width() - 2 * margin);
    l.txtMain.moveTop(3 * margin);

    // One and a half times the top margin: 150 above the page box, 75 below the last box.
    const int verticalMargins = l.txtMain.top() * 3 / 2;
    setHeight(l.txtNote, input.noteHeight);
    if (input.viewNote) {
        setHeight(l.txtMain,
                  l.famPage.height() - verticalMargins - l.txtNote.height() - l.cmdBar.height());
        l.txtNote.moveLeft(l.txtMain.left());
        setWidth(l.txtNote, l.txtMain.width());
        l.txtNote.moveTop(l.txtMain.top() + l.txtMain.height() + l.cmdBar.height());
        l.cmdBar.moveLeft(l.txtMain.left());
        setWidth(l.cmdBar, l.txtMain.width());
        l.cmdBar.moveTop(l.txtNote.top() - l.cmdBar.height());
    } else {
        setHeight(l.txtMain, l.famPage.height() - verticalMargins);
        l.txtNote.moveLeft(outOfSight);
        l.cmdBar.moveLeft(outOfSight);
    }
    return l;
}
