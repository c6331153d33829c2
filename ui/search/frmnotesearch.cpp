// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/frmnotesearch.h"

#include "app/titles.h"
#include "data/recordset.h"
#include "platform/busycursor.h"
#include "platform/prompter.h"
#include "platform/twips.h"
#include "ui/main/dialogbehaviour.h"
#include "ui/main/formcontrols.h"
#include "ui/main/textbox.h"
#include "ui/search/textsearch.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Searches the notes of the shared record set and marks the found text in the note box of another
// window. The table gives each button its command index, which the constructor passes to
// cmdNoteSearchClick. That method picks the search direction, then either restores the old record
// or moves the focus to the note box. The dialog stays open after a hit, so Find Next can go on
// from there.
struct NoteSearchButton
{
    int index;
    const char *caption;
    QRect rect;
};

// Left to right as the reader uses them; the index is the command's.
const NoteSearchButton kButtons[] = {
    {0, "Find &First", QRect(60, 495, 1005, 375)},
    {2, "Find &Next", QRect(1095, 495, 1005, 375)},
    {3, "Find &Previous", QRect(2130, 495, 1335, 375)},
    {1, "&Close", QRect(3495, 495, 975, 375)},
};

} // namespace

// The record set, note box and prompter are kept as references and must outlive the dialog, which
// deletes itself on closing.
frmNoteSearch::frmNoteSearch(RecordSet &set, TextBox &txtNote, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint)
    , m_set(set)
    , m_txtNote(txtNote)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmNoteSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    returnToOwnerWhenClosed(this);
    setWindowTitle(QStringLiteral("Search Notes"));
    setFixedSize(twips::toPixels(QSize(4530, 990)));
    // The small window's captions fit its buttons only in the small form font.
    QFont small = font();
    small.setPointSizeF(twips::fontPoints(8));
    setFont(small);

    lblNoteSearch = new QLabel(QStringLiteral("Find what:"), this);
    placeControl(lblNoteSearch, QStringLiteral("lblNoteSearch"), QRect(60, 105, 855, 255));
    txtNoteSearch = new QLineEdit(this);
    placeControl(txtNoteSearch, QStringLiteral("txtNoteSearch"), QRect(960, 75, 3510, 315));
    // The label has no "&" in its text, so the buddy adds no shortcut key.
    lblNoteSearch->setBuddy(txtNoteSearch);
    for (const NoteSearchButton &row : kButtons) {
        auto *button = new QPushButton(QString::fromLatin1(row.caption), this);
        placeControl(button, arrayName(QStringLiteral("cmdNoteSearch"), row.index), row.rect);
        connect(button, &QPushButton::clicked, this, [this, index = row.index] {
            cmdNoteSearchClick(index);
        });
        // Stored by command, not by position: Find Next stands second but is element 2.
        cmdNoteSearch[row.index] = button;
    }
    // Return in the text field therefore starts again from the first match.
    cmdNoteSearch[0]->setDefault(true);
    finishControls(this);
    connect(this, &QDialog::rejected, this, &QWidget::close);

    txtNoteSearch->setFocus();
}

// Placed once shown, when the frame's size is known.
void frmNoteSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A widget may have no screen of its own, in which case the primary one is used.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // QRect::right() is the last pixel inside, hence the 1. On a screen 1920 wide starting at 0, a
    // frame 300 wide goes to 1919 + 1 - 300 = 1620.
    move(area.right() + 1 - frameGeometry().width(), area.top());
}

void frmNoteSearch::cmdNoteSearchClick(int index)
{
    if (index == 1) {
        close();
        return;
    }
    const QString text = txtNoteSearch->text();
    // Checked before the bookmark and the search, so an empty entry leaves the record set where it
    // was.
    if (text.isEmpty()) {
        m_prompter.information(QStringLiteral("Please enter text to search for."),
                               QString::fromLatin1(kProgramTitle));
        txtNoteSearch->setFocus();
        return;
    }
    BusyCursor busy;
    // Has to be taken before the search, as it is the way back when nothing matches.
    const RecordBookmark saved = m_set.bookmark();
    const NoteContains criterion{text};
    // Close has already returned above, so the last branch is reached only by index 3, Find
    // Previous.
    if (index == 0)
        m_set.findFirst(criterion);
    else if (index == 2)
        m_set.findNext(criterion);
    else
        m_set.findPrevious(criterion);
    if (m_set.noMatch()) {
        m_prompter.information(QStringLiteral("No more notes contain the text: \n\n") + text,
                               QString::fromLatin1(kProgramTitle));
        // Puts the reader back on the record shown before the failed search; the note box and its
        // selection are not touched from here.
        m_set.setBookmark(saved);
        return;
    }
    // The other window is activated first, since its box can receive keys only in the active
    // window.
    m_txtNote.window()->activateWindow();
    m_txtNote.setFocus();
    // The box is read after the search, not before, so the start is worked out from the text it
    // holds now. The length marked is that of the search text.
    m_txtNote.select(noteSelectionStart(m_txtNote.text(), text), static_cast<int>(text.size()));
}
