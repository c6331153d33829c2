// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/frmtempwindow.h"

#include "app/displaysettings.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/fixeddialog.h"
#include "ui/kit/centerform.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/displayfont.h"
#include "ui/kit/formcontrols.h"
#include "ui/kit/textbox.h"
#include "ui/output/copytext.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// A multi-line box on a form with a default button: Return presses the button, Ctrl+Return
// breaks the line.
class ReturnPressesDefault : public QObject
{
public:
    // The box is the filter's parent and so deletes it; the form need not keep a pointer to it.
    ReturnPressesDefault(QPlainTextEdit *box, QPushButton *button)
        : QObject(box)
        , m_box(box)
        , m_button(button)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // False leaves the key to the box, so ordinary typing goes on as usual.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Enter on the number pad carries KeypadModifier; without masking it out, that key would
        // match neither case below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            m_button->click();
            // True keeps the key from the box, which would otherwise break the line as well.
            return true;
        }
        if (modifiers == Qt::ControlModifier) {
            m_box->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // Other combinations, such as Shift+Return, get the box's own handling.
        return false;
    }

private:
    QPlainTextEdit *m_box;
    QPushButton *m_button;
};

} // namespace

// Builds the controls first and fills the box last, since FillTextWindow needs txtTempWindow. The
// page text is handed over once, here; edits stay in the box, as no slot writes them back.
frmTempWindow::frmTempWindow(const DisplaySettings &settings, const QString &pageText,
                             Prompter &prompter, QWidget *parent)
    : QDialog(parent, fixedDialogFlags(CloseButton::None))
    , m_prompter(prompter)
{
    setUpFixedDialog(this, {QStringLiteral("frmTempWindow"), QStringLiteral("Temporary Window"),
                            QSize(7905, 5100), false});

    txtTempWindow = new TextBox(this);
    placeControl(txtTempWindow, QStringLiteral("txtTempWindow"), QRect(0, 0, 7815, 4575));
    // Listed from left to right, while the first number is the index cmdTempClick receives: Copy
    // is 1, Select All 2 and Close 0.
    makeButtonArray(cmdTemp, QStringLiteral("cmdTemp"),
                    {{1, "&Copy", {4320, 4680, 1095, 375}},
                     {2, "Select &All", {5520, 4680, 1095, 375}},
                     {0, "Cl&ose", {6720, 4680, 1095, 375}}},
                    this, [this](int index) {
                        cmdTempClick(index);
                    });
    cmdTemp[1]->setDefault(true);
    // Must follow makeButtonArray, which fills cmdTemp: the filter keeps the button pointer it is
    // given here.
    new ReturnPressesDefault(txtTempWindow, cmdTemp[1]);
    finishControls(this);

    returnToOwnerWhenClosed(this);
    FillTextWindow(settings, pageText);
}

void frmTempWindow::FillTextWindow(const DisplaySettings &settings, const QString &pageText)
{
    CenterForm(this);
    // The box's present font is passed in as the base for the one made from the settings.
    txtTempWindow->setFont(displayFont(settings, txtTempWindow->font()));
    txtTempWindow->setText(pageText);
}

void frmTempWindow::cmdTempClick(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        // Fewer than two selected characters bring up the message instead of a copy. The empty
        // title stands for the application's.
        copySelection(m_prompter, txtTempWindow->selText(),
                      QStringLiteral("Please highlight some test first"), QString());
        break;
    default:
        // Clicking the button may have taken the focus; giving it back lets the reader go on in
        // the box with the whole text marked.
        txtTempWindow->setFocus();
        txtTempWindow->selectAll();
        break;
    }
}
