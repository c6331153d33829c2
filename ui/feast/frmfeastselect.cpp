// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/feast/frmfeastselect.h"

#include "app/appstate.h"
#include "app/titles.h"
#include "data/recordset.h"
#include "platform/prompter.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/twips.h"
#include "ui/feast/feasttexts.h"
#include "ui/kit/centerform.h"
#include "ui/kit/formcontrols.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

// Lists the records of the wizard's current search and turns the marked lines into finished texts.
// The constructor fills the list at once, so the record set must already hold the search result.
// FeastListIDs runs parallel to the list lines, and Ok uses it to find each marked record again.
// The texts go into m_state.ChosenWritings, and the caller learns from the dialog's result whether
// to use them. The record set is borrowed, and its current record moves.
frmFeastSelect::frmFeastSelect(AppState &state, RecordSet &feastSet, Prompter &prompter,
                               const QString &communityName, const QString &feastItem,
                               QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_feastSet(feastSet)
    , m_prompter(prompter)
    , m_communityName(communityName)
    , m_feastItem(feastItem)
{
    setObjectName(QStringLiteral("frmFeastSelect"));
    setWindowTitle(QStringLiteral("Select those Writtings for your Feast"));
    resize(twips::toPixels(QSize(7800, 5010)));

    famFeast = new QGroupBox(QStringLiteral("Click on those Writings you would like."), this);
    placeControl(famFeast, QStringLiteral("famFeast"), QRect(0, 105, 7770, 4335));
    lstFeast = new QListWidget(famFeast);
    placeControl(lstFeast, QStringLiteral("lstFeast"), QRect(120, 240, 7560, 3960));
    // In this mode a plain click marks or unmarks one line and leaves the others alone.
    lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    // feastListLine fills the numeral with blanks, which line up only in a fixed-pitch font.
    lstFeast->setFont(fixedPitchFont());
    scrollSidewaysWithArrows(lstFeast);

    makeButtonArray(cmdFeastSelect, QStringLiteral("cmdFeastSelect"),
                    {{0, "&Cancel", {6510, 4515, 1170, 435}}, {1, "&Ok", {5250, 4515, 1170, 435}}},
                    this, [this](int i) {
                        cmdFeastSelectClick(i);
                    });
    cmdFeastSelect[1]->setDefault(true);
    finishControls(this);

    CenterForm(this);
    FillFeastList();
}

void frmFeastSelect::FillFeastList()
{
    m_feastSet.moveFirst();
    while (!m_feastSet.eof()) {
        lstFeast->addItem(feastListLine(m_feastSet.field(QStringLiteral("roman")),
                                        m_feastSet.field(QStringLiteral("page")),
                                        m_feastSet.field(QStringLiteral("body"))));
        // One ID is added for each line, so both share an index. Sorting or removing lines alone
        // would make Ok fetch the wrong records.
        FeastListIDs.append(m_feastSet.field(QStringLiteral("ID")).toLongLong());
        m_feastSet.moveNext();
        if (lstFeast->count() == kMaxLines) {
            setWindowTitle(QStringLiteral("Only 500 headers can be shown"));
            break;
        }
    }
}

void frmFeastSelect::cmdFeastSelectClick(int index)
{
    // Emptied before either button is handled, so a new Ok does not add to earlier picks.
    m_state.ChosenWritings.clear();
    if (index == 0) {
        reject();
        return;
    }
    if (lstFeast->selectedItems().isEmpty()) {
        m_prompter.information(QStringLiteral("Please select at least one item please."),
                               programTitle());
        return;
    }
    // Going through the lines from the top keeps the writings in list order, whatever the order in
    // which they were clicked.
    for (int line = 0; line < lstFeast->count(); ++line) {
        if (!lstFeast->item(line)->isSelected())
            continue;
        m_feastSet.findFirst(IdEquals{FeastListIDs.at(line)});
        if (m_feastSet.noMatch())
            continue;
        // A writing without its text would print as if it were whole.
        if (!m_feastSet.isTextRead()) {
            // It is all or nothing: if the third of three picks is unread, the two already taken
            // are dropped as well. The dialog stays open with its marks, ready for another Ok.
            m_state.ChosenWritings.clear();
            m_prompter.information(feastUnreadMessage(m_feastSet.field(QStringLiteral("roman"))),
                                   programTitle());
            return;
        }
        m_state.ChosenWritings.append(feastEntryText(
            m_communityName, m_feastItem, m_feastSet.field(QStringLiteral("Roman")),
            m_feastSet.field(QStringLiteral("body")), m_feastSet.field(QStringLiteral("page"))));
    }
    accept();
}

// Esc is the Cancel button, which also empties the choice; the close box does not.
void frmFeastSelect::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returning after the click keeps QDialog from handling Esc itself, which would close the
        // dialog without emptying the choice.
        cmdFeastSelect[0]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
