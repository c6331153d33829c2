// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bookmarks/frmaddbookmark.h"

#include "app/appstate.h"
#include "app/titles.h"
#include "data/recordset.h"
#include "platform/prompter.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/fixeddialog.h"
#include "ui/kit/twips.h"
#include "ui/bookmarks/bookmarkslots.h"
#include "ui/kit/centerform.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/formcontrols.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// Asks for a description and stores it, with the fields of the current record, in the first free
// slot of the shared bookmark table. The constructor builds the controls and puts the record's
// section and page in the title; both buttons lead to cmdAddBookMarkClick(). That method checks
// the input and the free space first, and changes the table just before it announces the change
// and closes.
frmAddBookMark::frmAddBookMark(AppState &state, RecordSet &mainSet, Prompter &prompter,
                               QWidget *parent)
    : QDialog(parent, fixedDialogFlags())
    , m_state(state)
    , m_mainSet(mainSet)
    , m_prompter(prompter)
{
    setUpFixedDialog(this, {QStringLiteral("frmAddBookMark"), QString(), QSize(5970, 1545)});

    famAddBookMark = new QGroupBox(QStringLiteral("Describe your bookmark"), this);
    placeControl(famAddBookMark, QStringLiteral("famAddBookMark"), QRect(105, 105, 5790, 855));
    txtAddBookMark = new QLineEdit(famAddBookMark);
    placeControl(txtAddBookMark, QStringLiteral("txtAddBookMark"), QRect(210, 315, 5370, 330));

    makeButtonArray(cmdAddBookMark, QStringLiteral("cmdAddBookMark"),
                    {{0, "&Ok", {3255, 1050, 1275, 435}}, {1, "&Cancel", {4620, 1050, 1275, 435}}},
                    this, [this](int i) {
                        cmdAddBookMarkClick(i);
                    });
    // Esc rejects the dialog, which is what Cancel does.
    cmdAddBookMark[0]->setDefault(true);
    finishControls(this);

    CenterForm(this);
    setWindowTitle(addBookmarkCaption(m_mainSet.field(QStringLiteral("roman")),
                                      m_mainSet.field(QStringLiteral("page"))));
}

void frmAddBookMark::cmdAddBookMarkClick(int index)
{
    // The index is the number given in the button array: 0 is Ok, 1 is Cancel.
    if (index == 1) {
        close();
        return;
    }
    const QString typed = txtAddBookMark->text();
    if (typed.isEmpty()) {
        m_prompter.information(
            QStringLiteral("Please enter a description for this section's bookmark."),
            programTitle());
        // The dialog stays open, so the reader can type a description and press Ok again.
        return;
    }
    const int slot = firstFreeSlot(m_state.bookmarkTable);
    if (slot < 0) {
        m_prompter.information(QStringLiteral("There are no more free spaces for your bookmarks. "
                                              "Use the BOOKMARK menu to delete one."));
        // Returning before the assignment matters: -1 is not a valid index into the table. What
        // was typed stays in the box.
        return;
    }
    // The record is read again here, whereas the title keeps what it showed when the dialog was
    // built.
    m_state.bookmarkTable[slot] = {typed.trimmed(),
                                   m_mainSet.field(QStringLiteral("roman")).toString().trimmed(),
                                   m_mainSet.field(QStringLiteral("page")).toString(),
                                   m_mainSet.field(QStringLiteral("ID")).toString()};
    // Comes after the assignment, so a directly connected receiver already finds the new entry in
    // the table.
    emit bookmarksChanged();
    close();
}
