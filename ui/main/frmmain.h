// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/accessbook.h"
#include "data/booklocation.h"
#include "ui/main/mainlayout.h"
#include "ui/main/mainmenu.h"
#include "platform/seams.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class DataControl;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class NoticeBar;
class QPushButton;
class ScrollBar;
class TextBox;
class RecordSet;
class SingleCopy;
class frmAbout;
class frmAddBookMark;
class frmBookMark;
class frmFeast;
class frmGoto;
class frmHeaders;
class frmNoteSearch;
class frmQuery;
class frmTempWindow;
class frmoptions;
struct AppState;

// The main window: the page of the book, the note pane, the find, paging, query and go-to
// controls, and the menu.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    frmMain(AppState &state, const Seams &seams, CandidateRoots roots, QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's Load. False when the book cannot be found or used: the reader has been told,
    // and the program ends without writing settings.
    bool Load();
    // Opens the record set on tblMain; its first reposition shows the first page.
    void openBook();
    // Writes every note not yet written; false when one could not be.
    bool saveNotes();
    // Writes the notes the book file would not take into a text file beside the book (or in the
    // user's data folder) and gives its path; empty, with the reason, when none was written.
    QString keepUnsavedNotes(QString *error);
    // The book tool that converts an Access book; the one beside the program unless set.
    void setBookTool(const QString &path) { m_bookTool = path; }
    // The locks that Load claims for the book it finds, before it changes anything; none unless
    // set.
    void setSingleCopy(SingleCopy *guard) { m_singleCopy = guard; }
    // Stops what Load is waiting for (a conversion, a message); Load then gives false without a
    // further message.
    void cancelLoad();

    void ShowPage();
    void SetPageCaption(const QVariant &firstPage, const QString &lastPage);
    void ApplyDisplaySettings();
    void RebuildBookmarkMenu();
    void LayoutMainWindow();

    RecordSet &recordset() const;
    void setFindText(const QString &text);
    // Shows the headers index, or brings it to the front when it is open.
    void showHeaders();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    bool LocateBookDatabase();
    bool convertBook(const QString &path);
    void offerWritableCopy();
    bool keepNotesAtExit();
    void sizeToScreen();
    void applyDisplaySettingsToBoxes();
    void resizeHandler();
    void applyLayout();
    void datMainReposition();
    void showTextReadAgain();

    void hsbMainScroll(int value);
    void hsbMainChange(int value);
    void cmbGotoClick(int index);
    void cmdBarMouseMove(QMouseEvent *event);
    void cmdBarMouseUp(QMouseEvent *event);
    void guardEmptyNote();
    void toggleNoteWindow();

    void mnuFileClick(int index);
    void mnuViewClick(int index);
    void mnuParaClick(int index);
    void mnuFontClick(int index);
    void mnuBookMarkClick(int index);
    void mnuHelpClick(int index);
    void mnuToolsClick(int index);
    void showNoteVersions();
    void mergeNotesFromOtherFile();

    void cmdFindClick(int index);
    bool FindInPage(const QString &text);
    void txtFindKeyDown(const QKeyEvent *event);
    void cmdQueryClick(int index);
    void mnuEditClick(int index);

    // Whether the page shows the book's text only, asking the file again first; false, with
    // the reader told why the page cannot be `done`, when part of it still cannot be read.
    bool pageTextIsWhole(const QString &done);
    void printCurrentPage();
    void ExportPage();
    void copyPageSelection();
    void showTextWindow();
    void showOptions();
    void optionsApplied();

    AppState &m_state;
    Seams m_seams;
    CandidateRoots m_roots;
    QString m_bookTool = installedBookTool();
    SingleCopy *m_singleCopy = nullptr;
    bool m_loadCancelled = false;
    MainLayout m_layout;
    bool m_unloaded = false;

    QFrame *famPage = nullptr;
    TextBox *txtMain = nullptr;
    QPushButton *cmdBar = nullptr;
    TextBox *txtNote = nullptr;
    NoticeBar *m_notice = nullptr;
    QGroupBox *famTextToLookFor = nullptr;
    QLineEdit *txtFind = nullptr;
    std::array<QPushButton *, 4> cmdFind{};
    QGroupBox *famMove = nullptr;
    DataControl *datMain = nullptr;
    ScrollBar *hsbMain = nullptr;
    QPushButton *cmdLocate = nullptr;
    QGroupBox *famQuery = nullptr;
    std::array<QPushButton *, 2> cmdQuery{};
    QGroupBox *famGoTo = nullptr;
    QComboBox *cmbGoto = nullptr;
    QPushButton *cmdGoTo = nullptr;
    MainMenu m_menu;
    QPointer<frmAbout> m_about;
    QPointer<frmHeaders> m_headers;
    QPointer<frmQuery> m_query;
    QPointer<frmGoto> m_goto;
    QPointer<frmNoteSearch> m_noteSearch;
    QPointer<frmAddBookMark> m_addBookmark;
    QPointer<frmBookMark> m_editBookmarks;
    QPointer<frmFeast> m_feast;
    QPointer<frmTempWindow> m_tempWindow;
    QPointer<frmoptions> m_options;
};
