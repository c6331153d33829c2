// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bookmarks/frmbookmark.h"

#include "app/appstate.h"
#include "platform/prompter.h"
#include "platform/twips.h"
#include "ui/bookmarks/bookmarkslots.h"
#include "ui/main/centerform.h"
#include "ui/main/contrast.h"
#include "ui/main/dialogbehaviour.h"
#include "ui/main/formcontrols.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Lets the reader reword or remove bookmarks, working in the dialog's controls until OK. The
// constructor builds the rows, and FillBookmarkRows() then remembers the table in m_loaded and
// shows the editable entries. Clear empties the controls of one row and leaves the table alone. OK
// gathers the rows, lets slots changed since loading take precedence, writes the result back
// without gaps and emits bookmarksChanged(); Cancel closes without any of this.
constexpr int kRowStep = 420;

QLabel *label(const QString &name, const QString &caption, const QRect &twipsRect, QWidget *parent)
{
    auto *result = new QLabel(caption, parent);
    placeControl(result, name, twipsRect);
    return result;
}

} // namespace

frmBookMark::frmBookMark(AppState &state, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmBookMark"));
    // Closing also deletes the dialog, so it has to be created with new, and its owner must not
    // use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    returnToOwnerWhenClosed(this);
    setWindowTitle(QStringLiteral("Bookmarks"));
    setFixedSize(twips::toPixels(QSize(7740, 5130)));

    famBookMark = new QGroupBox(QStringLiteral("Edit/Remove your bookmark"), this);
    placeControl(famBookMark, QStringLiteral("famBookMark"), QRect(105, 105, 7575, 4425));
    // Without this the frame would not paint its background, and the grey set below would not
    // show.
    famBookMark->setAutoFillBackground(true);
    // The grey is the frame's whatever the desktop's colours, and so is the text on it.
    const QColor grey(0xC0, 0xC0, 0xC0);
    QPalette onGrey = famBookMark->palette();
    onGrey.setColor(QPalette::Window, grey);
    onGrey.setColor(QPalette::WindowText, textOn(grey));
    famBookMark->setPalette(onGrey);

    const char *headings[] = {"Section", "Page", "Description:"};
    const QRect headingPlaces[] = {
        {105, 315, 750, 225}, {945, 315, 675, 225}, {1680, 315, 1500, 225}};
    for (int i = 0; i < 3; ++i)
        lblTitleSection[i] = label(arrayName(QStringLiteral("lblTitleSection"), i),
                                   QString::fromLatin1(headings[i]), headingPlaces[i], famBookMark);

    QFont sectionFont(QStringLiteral("MS Sans Serif"));
    sectionFont.setPointSizeF(twips::fontPoints(8.25));
    sectionFont.setBold(true);
    for (int r = 0; r < kRows; ++r) {
        // Positions are in twips: row 2 has its box at 525 + 840 = 1365. The boxes are 330 high,
        // which leaves 90 between rows, and the labels sit 45 lower to line up with the text in
        // the box.
        const int boxTop = 525 + kRowStep * r;
        const int labelTop = 570 + kRowStep * r;
        txtBookmark[r] = new QLineEdit(famBookMark);
        placeControl(txtBookmark[r], arrayName(QStringLiteral("txtBookmark"), r),
                     QRect(1680, boxTop, 4900, 330));
        lblSection[r] = label(arrayName(QStringLiteral("lblSection"), r), QString(),
                              QRect(105, labelTop, 750, 225), famBookMark);
        lblSection[r]->setFont(sectionFont);
        QPalette red = lblSection[r]->palette();
        red.setColor(QPalette::WindowText, readableOn(QColor(0xFF, 0x00, 0x00), grey));
        lblSection[r]->setPalette(red);
        Label1[r] = label(arrayName(QStringLiteral("Label1"), r), QString(),
                          QRect(945, labelTop, 675, 225), famBookMark);
        cmdClear[r] = new QPushButton(QStringLiteral("Clear"), famBookMark);
        placeControl(cmdClear[r], arrayName(QStringLiteral("cmdClear"), r),
                     QRect(6720, boxTop, 750, 330));
        // The row number is captured by value, because the loop variable is gone by the time the
        // button is clicked.
        connect(cmdClear[r], &QPushButton::clicked, this, [this, r] {
            cmdClearClick(r);
        });
    }
    // These labels are not for the reader: they carry the ID of each row from loading to OK, as
    // text.
    for (int i = 0; i < static_cast<int>(txtID.size()); ++i) {
        txtID[i] = label(arrayName(QStringLiteral("txtID"), i), QString(),
                         QRect(105 + 600 * i, 4620, 555, 225), this);
        txtID[i]->hide();
    }

    // The order gives the indexes that cmdBookmarkClick() tests: 0 is Cancel and 1 is Ok, the
    // reverse of the dialog that adds a bookmark.
    const char *captions[] = {"&Cancel", "&Ok"};
    const int lefts[] = {6615, 5460};
    for (int i = 0; i < 2; ++i) {
        cmdBookmark[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        placeControl(cmdBookmark[i], arrayName(QStringLiteral("cmdBookmark"), i),
                     QRect(lefts[i], 4620, 1065, 435));
        connect(cmdBookmark[i], &QPushButton::clicked, this, [this, i] {
            cmdBookmarkClick(i);
        });
    }
    cmdBookmark[1]->setDefault(true);
    finishControls(this);

    CenterForm(this);
    // Has to come after the controls exist, since it writes into them.
    FillBookmarkRows();
}

void frmBookMark::FillBookmarkRows()
{
    // The copy is what OK compares with to find slots that were changed while the dialog was open.
    m_loaded = m_state.bookmarkTable;
    bool filled = false;
    for (int r = 0; r < kRows; ++r) {
        setRowVisible(r, true);
        const Bookmark &mark = m_state.bookmarkTable[r];
        // A skipped row keeps its controls empty, so at OK it counts like a cleared one. Slots
        // emptied by compactBookmarks() have ID -1 and are skipped here.
        if (!isEditableBookmark(mark)) {
            setRowVisible(r, false);
            continue;
        }
        txtBookmark[r]->setText(mark.description);
        lblSection[r]->setText(mark.section);
        Label1[r]->setText(mark.page);
        txtID[r]->setText(mark.id);
        // Said with the row's section and page, which the reader cannot hear beside the box.
        const QString place = QStringLiteral("bookmark %1, section %2, page %3")
                                  .arg(QString::number(r + 1), mark.section, mark.page);
        txtBookmark[r]->setAccessibleName(QStringLiteral("Description of ") + place);
        cmdClear[r]->setAccessibleName(QStringLiteral("Clear ") + place);
        filled = true;
    }
    if (!filled)
        m_prompter.information(
            QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one."));
}

void frmBookMark::setRowVisible(int row, bool visible)
{
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (QWidget *control :
         {static_cast<QWidget *>(txtBookmark[row]), static_cast<QWidget *>(lblSection[row]),
          static_cast<QWidget *>(Label1[row]), static_cast<QWidget *>(cmdClear[row])})
        control->setVisible(visible);
}

void frmBookMark::cmdClearClick(int row)
{
    // The empty description is what makes compactBookmarks() drop the row. The table itself is
    // untouched until OK, so Cancel brings the bookmark back.
    txtBookmark[row]->clear();
    txtBookmark[row]->hide();
    cmdClear[row]->hide();
    // The labels need no hiding, as they show nothing once their text is empty.
    lblSection[row]->clear();
    Label1[row]->clear();
    txtID[row]->clear();
}

void frmBookMark::cmdBookmarkClick(int index)
{
    if (index == 1) {
        BookmarkRows rows;
        // Hidden rows are gathered too, so that the index of a row remains the index of its slot.
        for (int r = 0; r < kRows; ++r)
            rows[r] = {txtBookmark[r]->text(), lblSection[r]->text(), Label1[r]->text(),
                       txtID[r]->text()};
        // The merged rows are complete before compactBookmarks() starts to empty the table. If
        // slot 3 was free at loading and has been filled since, it differs from m_loaded[3], and
        // the new entry is kept instead of the dialog's empty row.
        compactBookmarks(m_state.bookmarkTable,
                         rowsOverChanges(m_state.bookmarkTable, m_loaded, rows));
        // Sent before close(), when the table already holds the compacted entries.
        emit bookmarksChanged();
    }
    close();
}

// Cancel is not bound to Esc, and nothing else is.
void frmBookMark::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, because QDialog's own handler would reject the dialog on
        // Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
