// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/frmgoto.h"

#include "app/appstate.h"
#include "app/titles.h"
#include "data/recordset.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/fixeddialog.h"
#include "ui/kit/busycursor.h"
#include "platform/prompter.h"
#include "ui/kit/twips.h"
#include "ui/kit/centerform.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/formcontrols.h"
#include "ui/search/pagenumber.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the reader type or pick a page number and moves the shared record set to the first section
// on that page. The constructor fills the list, and cmdGotoClick checks the entry, searches and
// closes. GotoPending in the shared state is true only while that search runs, and reject clears
// it as well.
frmGoto::frmGoto(AppState &state, RecordSet &set, Prompter &prompter, QWidget *parent)
    : QDialog(parent, fixedDialogFlags())
    , m_state(state)
    , m_set(set)
    , m_prompter(prompter)
{
    setUpFixedDialog(
        this, {QStringLiteral("frmGoto"), QStringLiteral("Go to page..."), QSize(2580, 1230)});

    // The label names the box for screen readers, which read a combo box by its value.
    auto *lblPage = new QLabel(QStringLiteral("&Page:"), this);
    placeControl(lblPage, QStringLiteral("lblPage"), QRect(120, 165, 600, 225));
    cmbPage = new QComboBox(this);
    placeControl(cmbPage, QStringLiteral("cmbPage"), QRect(780, 120, 1680, 315));
    lblPage->setBuddy(cmbPage);
    // The calls to lineEdit() below depend on this: a combo box that is not editable has none.
    cmbPage->setEditable(true);
    // Enter goes to the default button; it adds nothing to the list.
    cmbPage->setInsertPolicy(QComboBox::NoInsert);
    // What the reader types is the page: no completion from the list.
    cmbPage->setCompleter(nullptr);
    makeButtonArray(cmdGoto, QStringLiteral("cmdGoto"),
                    {{0, "&Go!", {120, 600, 1095, 375}}, {1, "&Cancel", {1365, 600, 1095, 375}}},
                    this, [this](int i) {
                        cmdGotoClick(i);
                    });
    cmdGoto[0]->setDefault(true);
    finishControls(this);

    CenterForm(this);
    // Both ends are included, and the refusal message in cmdGotoClick names the same two bounds.
    for (int page = kFirstListedPage; page <= kLastListedPage; ++page)
        cmbPage->addItem(QString::number(page));
    cmbPage->setCurrentIndex(0);
    keepInFrontWithBeep(this);
    cmbPage->setFocus();
    // With the first page already marked, typing replaces it at once.
    cmbPage->lineEdit()->selectAll();
}

void frmGoto::cmdGotoClick(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    // The box takes free text, so the entry is read as a number here and its range checked before
    // any search.
    const qint64 page = leadingNumber(cmbPage->currentText());
    if (!pageInRange(page)) {
        m_prompter.information(QStringLiteral("Please enter or choose a number between %1 and %2")
                                   .arg(kFirstListedPage)
                                   .arg(kLastListedPage),
                               programTitle());
        cmbPage->setFocus();
        // The next digits typed replace the refused entry.
        cmbPage->lineEdit()->selectAll();
        return;
    }
    {
        BusyCursor busy;
        // Set before the search and cleared straight after, so that whatever runs during the move
        // can tell it comes from this dialog. Keep findFirst between the two lines.
        m_state.GotoPending = true;
        m_set.findFirst(PageEquals{page});
        m_state.GotoPending = false;
    }
    // The inner block has ended by now, so the busy cursor object is gone before the dialog
    // closes.
    close();
}

// Cancel and Esc arrive here, and so does close() on a visible dialog, because QDialog's close
// event calls reject(). After a search the flag is already false, and clearing it again changes
// nothing.
void frmGoto::reject()
{
    m_state.GotoPending = false;
    QDialog::reject();
}
