// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/frmnoteversions.h"

#include "app/titles.h"
#include "data/notehistory.h"
#include "data/notehistorylist.h"
#include "data/noterestore.h"
#include "data/notesbook.h"
#include "platform/prompter.h"
#include "ui/kit/twips.h"
#include "ui/kit/centerform.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/textbox.h"
#include "ui/output/copytext.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Lists the kept versions of one section's note and shows the text of whichever row is current.
// The row's stored version id is the thread through the code: fill() puts it there, showVersion()
// reads the text by it, and cmdRestoreClick() restores by it and then finds the row again. Reading
// goes through the connection handed in, while a restore opens its own on the file's path. After a
// restore the signal goes out first, then the list is read again.
QPushButton *addButton(QBoxLayout *row, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter in
    // the list could press Restore.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

// The connection and the prompter are held by reference and must outlive the window. The signals
// are connected before the list is filled, so choosing the first row already shows its text.
frmNoteVersions::frmNoteVersions(const SqliteConnection &book, const QString &path,
                                 const QVariant &section, const QString &name, Prompter &prompter,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_book(book)
    , m_path(path)
    , m_section(section)
    , m_prompter(prompter)
{
    setObjectName(u"frmNoteVersions"_s);
    // The window deletes itself on closing, so it must be created with new, and a caller that
    // keeps a pointer needs one that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    returnToOwnerWhenClosed(this);
    setWindowTitle(u"Earlier versions of this note"_s);

    auto *layout = new QVBoxLayout(this);
    auto *lblVersions =
        new QLabel(u"&Versions kept of the note of section %1, newest first:"_s.arg(name));
    lblVersions->setObjectName(u"lblVersions"_s);
    layout->addWidget(lblVersions);
    lstVersions = new QTreeWidget;
    lstVersions->setObjectName(u"lstVersions"_s);
    lstVersions->setAccessibleName(u"Versions"_s);
    lstVersions->setRootIsDecorated(false);
    lstVersions->setUniformRowHeights(true);
    lstVersions->setAllColumnsShowFocus(true);
    lstVersions->setHeaderLabels({u"Replaced"_s, u"First line"_s, u"Characters"_s});
    lblVersions->setBuddy(lstVersions);
    layout->addWidget(lstVersions, 2);

    auto *lblText = new QLabel(u"&Text of the version:"_s);
    lblText->setObjectName(u"lblText"_s);
    layout->addWidget(lblText);
    txtVersion = new TextBox;
    txtVersion->setObjectName(u"txtVersion"_s);
    txtVersion->setAccessibleName(u"Text of the version"_s);
    txtVersion->setReadOnly(true);
    // Tab goes on to the buttons, as in a read-only text anywhere.
    txtVersion->setTabChangesFocus(true);
    lblText->setBuddy(txtVersion);
    layout->addWidget(txtVersion, 3);

    lblStatus = new QLabel;
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setWordWrap(true);
    // Shown once it has something to say.
    lblStatus->hide();
    layout->addWidget(lblStatus);

    auto *buttons = new QHBoxLayout;
    cmdRestore = addButton(buttons, u"&Restore"_s, u"cmdRestore"_s);
    cmdCopy = addButton(buttons, u"&Copy"_s, u"cmdCopy"_s);
    buttons->addStretch();
    cmdClose = addButton(buttons, u"Cl&ose"_s, u"cmdClose"_s);
    // The buttons were made without a parent; adding their row to the window's layout hands them
    // to the window, which then deletes them.
    layout->addLayout(buttons);

    connect(lstVersions, &QTreeWidget::currentItemChanged, this, &frmNoteVersions::showVersion);
    connect(cmdRestore, &QPushButton::clicked, this, &frmNoteVersions::cmdRestoreClick);
    connect(cmdCopy, &QPushButton::clicked, this, &frmNoteVersions::cmdCopyClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(twips::toPixels(QSize(9600, 6600)));
    fill();
    lstVersions->setCurrentItem(lstVersions->topLevelItem(0));
    // With an empty list the current item stays null and no change is signalled, so this call is
    // what empties the text and disables Restore and Copy.
    showVersion();
    for (int column = 0; column < lstVersions->columnCount(); ++column)
        lstVersions->resizeColumnToContents(column);
    CenterOnOwner(this);
    lstVersions->setFocus();
}

// Reads the list afresh and leaves no row chosen; the caller chooses one. The status is touched
// only on failure or when nothing is listed, so after a restore its outcome message otherwise
// stays in view.
void frmNoteVersions::fill()
{
    lstVersions->clear();
    QString error;
    const bool read = listVersions(
        m_book, m_section, ListOrder::NewestFirst, NoteLengths::Counted,
        [&](const ListedVersion &version) {
            auto *item = new QTreeWidgetItem(lstVersions, {version.replaced, version.firstLine,
                                                           QString::number(version.length)});
            // The id is kept out of sight on column 0; the visible texts are never used to
            // identify a version.
            item->setData(0, Qt::UserRole, version.id);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        },
        &error);
    if (!read)
        showStatus(u"The earlier versions cannot be read: %1."_s.arg(error));
    else if (lstVersions->topLevelItemCount() == 0)
        showStatus(u"No earlier version of this note is kept."_s);
}

void frmNoteVersions::showStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

// Without a current row nothing is read, and found stays false, as it does when a read fails: the
// text is emptied and both buttons go off. A version that stands for no note can still be
// restored, but there is nothing in it to copy.
void frmNoteVersions::showVersion()
{
    const QTreeWidgetItem *item = lstVersions->currentItem();
    NoteHistory::Version kept;
    bool found = false;
    QString error;
    if (item
        && !NoteHistory::version(m_book, m_section, item->data(0, Qt::UserRole).toLongLong(), kept,
                                 found, &error))
        showStatus(u"This version cannot be read: %1."_s.arg(error));
    txtVersion->setText(found ? kept.note.toString() : QString());
    cmdRestore->setEnabled(found);
    cmdCopy->setEnabled(found && !NoteHistory::isNoNote(kept.note));
}

void frmNoteVersions::cmdRestoreClick()
{
    const QTreeWidgetItem *item = lstVersions->currentItem();
    if (!item)
        return;
    // Copied out of the item now, because fill() deletes the items and this id is needed
    // afterwards to find the row again.
    const qint64 version = item->data(0, Qt::UserRole).toLongLong();
    SqliteConnection file;
    NoteRestore done;
    QString error;
    // The restore is tried only if the file opened, and both failures end in the same message. The
    // return there leaves the list and the chosen row as they were.
    if (!openNotesBook(file, m_path, true, &error)
        || !restoreVersion(file, m_section.toString(), version, done, &error)) {
        m_prompter.critical(u"The earlier version could not be restored: %1."_s.arg(error),
                            programTitle());
        return;
    }
    if (done.outcome == RestoreOutcome::Restored) {
        showStatus(u"The version of %1 is the note again; the note it replaced is now the "
                   "newest version."_s.arg(item->text(0)));
        // Directly connected slots run here, before the list is read again below.
        emit restored();
    } else if (done.outcome == RestoreOutcome::AlreadyTheNote) {
        showStatus(u"The note is already the text of this version; nothing was changed."_s);
    } else {
        showStatus(u"This version is no longer in the book file."_s);
    }
    fill();
    // The rows may have moved, so the version is looked up by id, not by its old row. If it is
    // gone the first row is taken, and with an empty list that is null, which leaves nothing
    // chosen.
    for (int row = 0; row < lstVersions->topLevelItemCount(); ++row) {
        QTreeWidgetItem *each = lstVersions->topLevelItem(row);
        if (each->data(0, Qt::UserRole).toLongLong() == version)
            lstVersions->setCurrentItem(each);
    }
    if (!lstVersions->currentItem())
        lstVersions->setCurrentItem(lstVersions->topLevelItem(0));
    lstVersions->setFocus();
}

void frmNoteVersions::cmdCopyClick()
{
    copySelection(m_prompter, txtVersion->text(),
                  u"This version is too short to be worth copying."_s, programTitle());
}
