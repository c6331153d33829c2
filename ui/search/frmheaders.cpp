// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/frmheaders.h"

#include "app/appstate.h"
#include "data/recordset.h"
#include "platform/busycursor.h"
#include "platform/twips.h"
#include "ui/main/centerform.h"
#include "ui/main/dialogbehaviour.h"
#include "ui/main/formcontrols.h"
#include "ui/search/headerline.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

// Lists one line per record and takes the reader to the one chosen. The constructor builds the
// controls and calls FillHeaderList, which reads the rows by their offset from a starting record
// and keeps each ID in HeaderIDs under its list row. chooseLine turns the selected row back into
// an ID and searches for it. List and array must therefore stay in the same order; sorting or
// removing lines alone would open the wrong section.
frmHeaders::frmHeaders(AppState &state, RecordSet &set, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_set(set)
{
    setObjectName(QStringLiteral("frmHeaders"));
    // The dialog deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    returnToOwnerWhenClosed(this);
    setWindowTitle(QStringLiteral("All Headers"));
    setFixedSize(twips::toPixels(QSize(8025, 5010)));

    famHeaders = new QGroupBox(QStringLiteral("Double-Click the Paragraph to View"), this);
    placeControl(famHeaders, QStringLiteral("famHeaders"), QRect(120, 60, 7785, 4260));
    lstAll = new QListWidget(famHeaders);
    placeControl(lstAll, QStringLiteral("lstAll"), QRect(120, 240, 7560, 3960));
    lstAll->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAll->setFont(fixedPitchFont());
    lstAll->installEventFilter(this);
    scrollSidewaysWithArrows(lstAll);

    cmdOk = new QPushButton(QStringLiteral("&Go to this text"), this);
    placeControl(cmdOk, QStringLiteral("cmdOk"), QRect(4320, 4440, 1935, 375));
    cmdOk->setDefault(true);
    cmdAll = new QPushButton(QStringLiteral("&Close"), this);
    placeControl(cmdAll, QStringLiteral("cmdAll"), QRect(6360, 4440, 1545, 375));

    // Double-click, button and Return all end in chooseLine, which takes no argument and works
    // from the list's current row.
    connect(lstAll, &QListWidget::itemDoubleClicked, this, &frmHeaders::chooseLine);
    connect(cmdOk, &QPushButton::clicked, this, &frmHeaders::chooseLine);
    connect(cmdAll, &QPushButton::clicked, this, &QDialog::reject);
    finishControls(this);
    keepInFrontWithBeep(this);

    BusyCursor busy;
    FillHeaderList();
    lstAll->setFocus();
}

void frmHeaders::FillHeaderList()
{
    // Stays true until the fill ends; every way out of this method has to clear it.
    m_state.PageBusy = true;
    // Taken before any move, so the reader's place can be restored after the walk.
    const RecordBookmark saved = m_set.bookmark();
    CenterForm(this);
    m_state.Repositioning = true;
    // A query is listed from its first record, the book from the current one.
    if (m_state.QueryActive)
        m_set.moveFirst();
    if (m_set.eof()) {
        m_set.setBookmark(saved);
        m_state.Repositioning = false;
        m_state.PageBusy = false;
        return;
    }
    int rows = 0;
    bool limitReached = false;
    // The rows are read where they stand rather than moved to, so that no note is read and
    // no body is read beyond the start a line shows.
    const int remaining = m_set.recordCount() - m_set.absolutePosition();
    // Offsets count from the record the set stands on. With 120 records and position 100,
    // remaining is 20 and offsets 0 to 19 are read.
    do {
        // A record whose ID cannot be kept drops the walk and any query.
        const std::optional<qint16> id = headerId(m_set.field(QStringLiteral("ID"), rows));
        if (!id) {
            m_state.Repositioning = false;
            m_state.PageBusy = false;
            m_state.QueryActive = false;
            // This way out leaves the saved bookmark unused; lines already added stay in the list.
            m_set.setTableSource();
            m_set.refresh();
            return;
        }
        lstAll->addItem(headerLine(m_set.field(QStringLiteral("roman"), rows),
                                   m_set.field(QStringLiteral("page"), rows),
                                   m_set.bodyStart(kHeaderBodyLength, rows)));
        HeaderIDs[rows] = *id;
        ++rows;
        // rows has just been raised, so this is true after the line at index 499, the 500th.
        if (rows == kRowLimit) {
            setWindowTitle(QStringLiteral("Only 500 headers can be shown"));
            limitReached = true;
            break;
        }
    } while (rows < remaining);
    // Cleared before the set returns to the saved record, so those moves run with only PageBusy
    // set.
    m_state.Repositioning = false;
    m_set.moveFirst();
    m_set.setBookmark(saved);
    // Past this test the count is complete; at the limit the title set in the loop stays.
    if (!limitReached)
        setWindowTitle((m_state.QueryActive
                            ? QStringLiteral("Headers from your 'Query' (")
                            : QStringLiteral("All headers from current page onward ("))
                       + QString::number(rows) + QStringLiteral(" displayed)"));
    m_state.PageBusy = false;
    lstAll->setCurrentRow(0);
}

void frmHeaders::chooseLine()
{
    const int row = lstAll->currentRow();
    // currentRow() is -1 in an empty list, and a current row can be unselected, by Ctrl+click for
    // instance. The visibility test stops a second call once the dialog has closed.
    if (!isVisible() || row < 0 || !lstAll->item(row)->isSelected())
        return;
    m_set.findFirst(IdEquals{HeaderIDs[row]});
    close();
}

// Acts on the release of Return. If the press already set off the default button and closed the
// dialog, chooseLine finds it hidden and does nothing.
bool frmHeaders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstAll && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            chooseLine();
    }
    return QDialog::eventFilter(watched, event);
}
