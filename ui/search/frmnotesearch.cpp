// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/frmnotesearch.h"

#include "app/titles.h"
#include "data/recordset.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/fixeddialog.h"
#include "ui/kit/busycursor.h"
#include "platform/prompter.h"
#include "ui/kit/twips.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/formcontrols.h"
#include "ui/kit/textbox.h"
#include "ui/search/textsearch.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {} // namespace

frmNoteSearch::frmNoteSearch(RecordSet &set, TextBox &txtNote, Prompter &prompter, QWidget *parent)
    : QDialog(parent, fixedDialogFlags(CloseButton::None))
    , m_set(set)
    , m_txtNote(txtNote)
    , m_prompter(prompter)
{
    setUpFixedDialog(
        this, {QStringLiteral("frmNoteSearch"), QStringLiteral("Search Notes"), QSize(4530, 990)});
    // The small window's captions fit its buttons only in the small form font.
    QFont small = font();
    small.setPointSizeF(twips::fontPoints(8));
    setFont(small);

    lblNoteSearch = new QLabel(QStringLiteral("Find what:"), this);
    placeControl(lblNoteSearch, QStringLiteral("lblNoteSearch"), QRect(60, 105, 855, 255));
    txtNoteSearch = new QLineEdit(this);
    placeControl(txtNoteSearch, QStringLiteral("txtNoteSearch"), QRect(960, 75, 3510, 315));
    lblNoteSearch->setBuddy(txtNoteSearch);
    // Left to right as the reader uses them; the index is the command's.
    makeButtonArray(cmdNoteSearch, QStringLiteral("cmdNoteSearch"),
                    {{0, "Find &First", {60, 495, 1005, 375}},
                     {2, "Find &Next", {1095, 495, 1005, 375}},
                     {3, "Find &Previous", {2130, 495, 1335, 375}},
                     {1, "&Close", {3495, 495, 975, 375}}},
                    this, [this](int index) {
                        cmdNoteSearchClick(index);
                    });
    cmdNoteSearch[0]->setDefault(true);
    finishControls(this);
    connect(this, &QDialog::rejected, this, &QWidget::close);

    txtNoteSearch->setFocus();
}

// Placed once shown, when the frame's size is known.
void frmNoteSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    move(area.right() + 1 - frameGeometry().width(), area.top());
}

void frmNoteSearch::cmdNoteSearchClick(int index)
{
    if (index == 1) {
        close();
        return;
    }
    const QString text = txtNoteSearch->text();
    if (text.isEmpty()) {
        m_prompter.information(QStringLiteral("Please enter text to search for."), programTitle());
        txtNoteSearch->setFocus();
        return;
    }
    BusyCursor busy;
    const RecordBookmark saved = m_set.bookmark();
    const NoteContains criterion{text};
    if (index == 0)
        m_set.findFirst(criterion);
    else if (index == 2)
        m_set.findNext(criterion);
    else
        m_set.findPrevious(criterion);
    if (m_set.noMatch()) {
        m_prompter.information(QStringLiteral("No more notes contain the text: \n\n") + text,
                               programTitle());
        m_set.setBookmark(saved);
        return;
    }
    m_txtNote.window()->activateWindow();
    m_txtNote.setFocus();
    m_txtNote.select(noteSelectionStart(m_txtNote.text(), text), static_cast<int>(text.size()));
}
