// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/feast/frmfeast.h"

#include "app/appstate.h"
#include "app/settings.h"
#include "app/titles.h"
#include "data/recordset.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/fixeddialog.h"
#include "ui/kit/busycursor.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "ui/kit/twips.h"
#include "ui/feast/feastoutput.h"
#include "ui/feast/feastpreselection.h"
#include "ui/feast/feasttexts.h"
#include "ui/feast/frmfeastselect.h"
#include "ui/kit/accessiblerole.h"
#include "ui/kit/centerform.h"
#include "ui/kit/datacontrol.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/formcontrols.h"
#include "ui/kit/textbox.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

namespace {

// Runs a five-step wizard that ends in printed or saved writings. One frame per step is built at
// the start, and FeastStep decides which of them ShowFeastStep brings into view. The fourth step
// queries the wizard's record set for the theme, then lends that same set to frmFeastSelect, which
// leaves the picked texts in m_state.ChosenWritings. The last step sends that list to the printer
// or to a file. The record set must be open before a search, so SearchFeastTheme opens it if the
// constructor could not.
struct StepFrame
{
    const char *caption;
    const char *instruction;
};

// The entries stand in step order: entry k belongs to famFeast[k] and is shown when FeastStep is k
// + 1. The texts hold accented letters in UTF-8, so they are read with fromUtf8.
const std::array<StepFrame, 5> kFrames = {{
    {"Community Name",
     "Please enter the name of the Assembly administering this Feast. eg 'Local Spiritual "
     "Assembly of the Bahá'ís of London'"},
    {"Feast Name", "Please choose the name of the Feast."},
    {"How Many Writings to Use",
     "How many Writings would you like to use? You will be able to change this later if you "
     "wish."},
    {"Topic for this Feast",
     "Enter ONE word describing a theme for the Writings to be selected. eg 'unity'"},
    {"Output", "How would you like to output the Writings you chose? SAVE TO DISK is strongly "
               "recommended as it gives you more control."},
}};

// The sizes and positions here are in twips, not pixels. Convert them with twips::toPixels before
// handing them to a Qt call such as move().
const QSize kFrameSize(3270, 2115);
constexpr int kFrameTop = 105;
constexpr int kFrameInView = 1000;
constexpr int kFrameOutOfView = -20000;
const QSize kButton(1065, 435);
const QPoint kPreviousAt(840, 1575);
const QPoint kNextAt(1995, 1575);
constexpr int kWritingsChoices = 19;
constexpr int kDefaultWritings = 4; // the item "5"

QLabel *stepLabel(const QString &name, const QString &caption, const QRect &twipsRect,
                  QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    placeControl(label, name, twipsRect);
    label->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this the blue Window colour
    // below would not show and the white text would stand on the form's colour.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Window, QColor(0x00, 0x00, 0xFF));
    label->setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(twips::fontPoints(13.5));
    label->setFont(font);
    return label;
}

QPushButton *button(const QString &name, const QString &caption, QPoint twipsAt, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    placeControl(result, name, QRect(twipsAt, kButton));
    // Enter presses the button that has the keys, as in the dialogs; none is the default.
    result->setAutoDefault(true);
    return result;
}

} // namespace

// `state` is kept by reference and must outlive the wizard, which writes the community name into
// it and reads the chosen writings from it. `seams` is copied.
frmFeast::frmFeast(AppState &state, const Seams &seams, const QString &databaseName,
                   QWidget *parent)
    : QWidget(parent, fixedDialogFlags())
    , m_state(state)
    , m_seams(seams)
    , m_databaseName(databaseName)
{
    setUpFixedDialog(this, {QStringLiteral("frmFeast"),
                            QStringLiteral("19-Day Feast Preparation Wizard"), QSize(4365, 2310)});
    setAccessibleRole(this, QAccessible::Dialog);
    // The longest instructions take three lines above the inputs only in a narrow face.
    setFont(narrowFont(9));
    // The controls come first: the lines below fill them, and openFeastSet needs datFeast.
    buildControls();

    CenterForm(this);
    // Without its record set the wizard still opens; the theme search tries again.
    openFeastSet();
    txtCommunityName->setText(m_state.communityName);
    // With the cursor at the end, typing adds to the remembered name instead of going in front of
    // it.
    txtCommunityName->moveCursor(QTextCursor::End);
    // Calendar rows count from 1 but combo items from 0, so row i becomes item i - 1.
    // preselectedFeast returns its answer in that same item numbering.
    for (int i = 1; i <= kFeastCount; ++i)
        cmbFeastname->addItem(feastItemText(m_state.FeastCalendar[i]));
    cmbNumber->setCurrentIndex(kDefaultWritings);
    // This has to follow the loop above, since an index cannot be selected in a combo box that has
    // no items yet.
    cmbFeastname->setCurrentIndex(preselectedFeast(m_state.FeastCalendar, m_seams.clock.today()));
    FeastStep = 1;
    ShowFeastStep();
}

void frmFeast::buildControls()
{
    lblStep = stepLabel(QStringLiteral("lblStep"), QStringLiteral("Step"),
                        QRect(105, 210, 855, 435), this);
    lblStepNumber =
        stepLabel(QStringLiteral("lblStepNumber"), QString(), QRect(105, 630, 855, 435), this);

    for (int k = 0; k < kSteps; ++k) {
        const StepFrame &step = kFrames[k];
        // Each step's controls are children of its frame, so moving or hiding the frame takes them
        // all along. Frames start out of view until ShowFeastStep picks one.
        famFeast[k] = new QGroupBox(QString::fromUtf8(step.caption), this);
        placeControl(famFeast[k], arrayName(QStringLiteral("famFeast"), k),
                     QRect(QPoint(kFrameOutOfView, kFrameTop), kFrameSize));
        auto *instruction = new QLabel(QString::fromUtf8(step.instruction), famFeast[k]);
        placeControl(instruction, arrayName(QStringLiteral("lblInstruction"), k),
                     QRect(105, 315, 3060, 630));
        instruction->setWordWrap(true);
        instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    txtCommunityName = new TextBox(famFeast[0]);
    placeControl(txtCommunityName, QStringLiteral("txtCommunityName"), QRect(105, 945, 2955, 540));
    // Tab leaves the box for the next control instead of putting a tab character into the name.
    txtCommunityName->setTabChangesFocus(true);
    cmbFeastname = new QComboBox(famFeast[1]);
    placeControl(cmbFeastname, QStringLiteral("cmbFeastname"), QRect(630, 945, 2430, 315));
    cmbNumber = new QComboBox(famFeast[2]);
    placeControl(cmbNumber, QStringLiteral("cmbNumber"), QRect(840, 945, 1380, 315));
    // Item n - 1 reads n, which is why SearchFeastTheme adds 1 to the current index.
    for (int n = 1; n <= kWritingsChoices; ++n)
        cmbNumber->addItem(QString::number(n));
    txtConcept = new QLineEdit(famFeast[3]);
    placeControl(txtConcept, QStringLiteral("txtConcept"), QRect(210, 945, 2850, 330));

    // cmdNext(k) stands on the frame of step k + 1, cmdPrevious(k) on that of step k + 2.
    for (int k = 0; k < 4; ++k) {
        cmdNext[k] = button(arrayName(QStringLiteral("cmdNext"), k), QStringLiteral(">> &Next"),
                            kNextAt, famFeast[k]);
        // k is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(cmdNext[k], &QPushButton::clicked, this, [this, k] {
            cmdNextClick(k);
        });
        cmdPrevious[k] = button(arrayName(QStringLiteral("cmdPrevious"), k),
                                QStringLiteral("<< Previous"), kPreviousAt, famFeast[k + 1]);
        connect(cmdPrevious[k], &QPushButton::clicked, this, [this, k] {
            cmdPreviousClick(k);
        });
    }
    makeButtonArray(cmdOutput, QStringLiteral("cmdOutput"),
                    {{0, "&Print", QRect(QPoint(840, 1050), kButton)},
                     {1, "&Save to Disk", QRect(QPoint(1995, 1050), kButton)}},
                    famFeast[4], [this](int i) {
                        cmdOutputClick(i);
                    });
    // As every button of the wizard.
    for (QPushButton *output : cmdOutput)
        output->setAutoDefault(true);
    // The last frame has no Next button, so Cancel can take that place.
    cmdcancel =
        button(QStringLiteral("cmdcancel"), QStringLiteral("&Cancel"), kNextAt, famFeast[4]);
    connect(cmdcancel, &QPushButton::clicked, this, &QWidget::close);

    // This control is never shown; it serves for its record set alone. It gets no file here, as
    // openFeastSet opens it.
    datFeast = new DataControl(QString(), this);
    datFeast->setObjectName(QStringLiteral("datFeast"));
    datFeast->hide();
    finishControls(this);
}

// Opens and reads the record set once. After a success later calls return at once; after a failure
// the flag stays false, so the next search tries again and reports again.
bool frmFeast::openFeastSet()
{
    if (m_feastSetOpen)
        return true;
    QString error;
    bool opened = datFeast->open(m_databaseName, &error);
    // Opening alone is not enough: the first read must succeed too. Its error comes from the
    // record set, whereas a failed open fills `error` itself.
    if (opened && !datFeast->recordset().refresh()) {
        error = datFeast->recordset().lastError();
        opened = false;
    }
    if (!opened) {
        m_seams.prompter.critical(
            QStringLiteral("The Feast wizard cannot open the book file %1: %2.")
                .arg(QDir::toNativeSeparators(m_databaseName), error),
            programTitle());
        return false;
    }
    m_feastSetOpen = true;
    return true;
}

// Shows the frame for FeastStep, which the caller sets beforehand. It must lie between 1 and 5,
// because FeastStep - 1 indexes both famFeast and the inputs below.
void frmFeast::ShowFeastStep()
{
    lblStepNumber->setText(QString::number(FeastStep) + QStringLiteral(" of 5"));
    for (QGroupBox *frame : famFeast) {
        frame->move(twips::toPixels(kFrameOutOfView), twips::toPixels(kFrameTop));
        // Out of sight is also out of reach of Tab.
        frame->hide();
    }
    QGroupBox *shown = famFeast[FeastStep - 1];
    // The loop above has already put the frame at its top position in pixels, so y() is passed on
    // without conversion.
    shown->move(twips::toPixels(kFrameInView), shown->y());
    shown->show();
    // The focus left with the frame it was in; the keyboard goes on in the step shown.
    const std::array<QWidget *, kSteps> inputs = {txtCommunityName, cmbFeastname, cmbNumber,
                                                  txtConcept, cmdOutput[0]};
    inputs[FeastStep - 1]->setFocus();
}

// Button `index` stands on step index + 1. The first three simply move on, while the last one
// leaves step 4 only after a search and an accepted selection.
void frmFeast::cmdNextClick(int index)
{
    switch (index) {
    case 0:
        // The name goes into m_state first because SaveCommunityName is given that state, not the
        // text box. An empty name is accepted.
        m_state.communityName = txtCommunityName->text();
        SaveCommunityName(m_seams.settings, m_state);
        FeastStep = 2;
        ShowFeastStep();
        break;
    case 1:
        FeastStep = 3;
        ShowFeastStep();
        break;
    case 2:
        FeastStep = 4;
        ShowFeastStep();
        break;
    default:
        // A theme of blanks counts as empty, since the search trims it in the same way.
        if (txtConcept->text().trimmed().isEmpty()) {
            m_seams.prompter.information(
                QStringLiteral("Please enter a concept or theme for this Feast."), programTitle());
            txtConcept->setFocus();
            return;
        }
        if (SearchFeastTheme())
            showSelection();
        break;
    }
}

void frmFeast::showSelection()
{
    // exec() runs its own event loop, in which the wizard may be destroyed and take this child
    // dialog with it. The QPointer then turns null, and no member may be touched after that.
    QPointer<frmFeastSelect> select =
        new frmFeastSelect(m_state, datFeast->recordset(), m_seams.prompter,
                           txtCommunityName->text(), cmbFeastname->currentText(), this);
    const bool chosen = select->exec() == QDialog::Accepted;
    // The wizard, and the dialog with it, may have gone while the dialog was open.
    if (!select)
        return;
    // As a child of the wizard the dialog would otherwise stay until the wizard goes, one more for
    // each search.
    delete select;
    // Without a window manager the keys would stay with the closed dialog.
    activateWindow();
    // After a cancel FeastStep is still 4, so the theme can be changed and searched again.
    if (!chosen)
        return;
    FeastStep = 5;
    ShowFeastStep();
}

void frmFeast::cmdPreviousClick(int index)
{
    // Button `index` stands on step index + 2, so this is one step back: button 3 leads from step
    // 5 to step 4.
    FeastStep = index + 1;
    ShowFeastStep();
}

// Leaves the record set holding the matches when it returns true, because showSelection lists
// straight from it. On false the reader has seen a message or answered No, and the wizard stays on
// step 4.
bool frmFeast::SearchFeastTheme()
{
    const QString theme = txtConcept->text().trimmed();
    if (!openFeastSet())
        return false;
    RecordSet &set = datFeast->recordset();
    bool searched = false;
    {
        // The inner block ends the busy cursor before any message box opens.
        BusyCursor busy;
        set.setQuerySource(BodyQuery(theme));
        searched = set.refresh();
    }
    if (!searched) {
        m_seams.prompter.critical(
            QStringLiteral("The theme could not be searched in %1: %2.")
                .arg(QDir::toNativeSeparators(m_databaseName), set.lastError()),
            programTitle());
        set.setTableSource();
        return false;
    }
    // A set that is at its end and its beginning at once holds no records.
    if (set.eof() && set.bof()) {
        m_seams.prompter.information(
            QStringLiteral("Sorry, there were no sections containing your text."), programTitle());
        set.setTableSource();
        // Back to the whole book; a file that refuses leaves the set as it is.
        static_cast<void>(set.refresh());
        txtConcept->setFocus();
        return false;
    }
    // This leaves the set on its last record; the selection dialog goes back to the first before
    // it reads.
    set.moveLast();
    const int found = set.recordCount();
    const int requested = cmbNumber->currentIndex() + 1;
    // The number serves this question alone and does not limit the selection. With 3 found and 5
    // requested the reader is asked; with 12 found all 12 are offered without a question.
    if (found < requested
        && !m_seams.prompter.askYesNo(fewerWritingsQuestion(found, requested), programTitle()))
        return false;
    return true;
}

void frmFeast::cmdOutputClick(int index)
{
    if (index == 0) {
        // The wizard stays open after printing, whatever the result, so the same writings can be
        // printed again or saved.
        PrintFeastWritings(m_seams, m_state.ChosenWritings);
        return;
    }
    // A file that could not be written keeps the wizard, and the picks, for another try; a
    // saved document, a cancel and a No to replacing a file all end it.
    if (SaveFeastDocument(m_seams, m_state.ChosenWritings) != SaveOutcome::Failed)
        close();
}
