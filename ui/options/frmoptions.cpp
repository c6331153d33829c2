// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options/frmoptions.h"

#include "app/appstate.h"
#include "app/settingcolor.h"
#include "platform/systemdialogs.h"
#include "ui/main/centerform.h"
#include "ui/main/dialogbehaviour.h"
#include "ui/main/displayfont.h"
#include "ui/main/formcontrols.h"
#include "ui/options/workingsettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Lays out the options dialog and lets the reader change the display settings on a working copy.
// LoadOptions fills WorkingSettings from the application state, the handlers of the controls
// change only that copy, and ShowSample paints the sample field from it. Ok writes the copy back
// and emits applied(); closing in another way leaves the state as it was. Positions are given in
// twips, and those of controls in a frame are relative to that frame.
QPushButton *button(const char *caption, const QString &name, const QRect &twips, QWidget *parent)
{
    auto *control = new QPushButton(QString::fromLatin1(caption), parent);
    placeControl(control, name, twips);
    return control;
}

QGroupBox *frame(const char *caption, const QString &name, const QRect &twips, QWidget *parent)
{
    auto *control = new QGroupBox(QString::fromLatin1(caption), parent);
    placeControl(control, name, twips);
    return control;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, and WindowTitleHint brings back the
// title alone.
frmoptions::frmoptions(AppState &state, SystemDialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint)
    , m_state(state)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmoptions"));
    // The dialog deletes itself once closed, so it must be created with new, and its creator must
    // not use it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(twips::toPixels(QSize(5475, 2310)));
    // The twip places are made for captions of this size, as in the main window's frames.
    QFont small = font();
    // Set before the controls are created; as children they take over this font.
    small.setPointSizeF(twips::fontPoints(8));
    setFont(small);

    famGeneral =
        frame("General settings", QStringLiteral("famGeneral"), {0, 105, 2415, 1695}, this);
    Label1 = new QLabel(QStringLiteral("# of sections to display per page"), famGeneral);
    placeControl(Label1, QStringLiteral("Label1"), {120, 360, 1455, 615});
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cboParagraphsPerPage = new QComboBox(famGeneral);
    placeControl(cboParagraphsPerPage, QStringLiteral("cboParagraphsPerPage"),
                 {1560, 480, 735, 315});
    // The entry at index i stands for the number i + 1. LoadOptions and cboParagraphsPerPageClick
    // both count on this, so the list must stay unbroken and start at 1.
    for (int n = 1; n <= 10; ++n)
        cboParagraphsPerPage->addItem(QString::number(n));
    Label1->setBuddy(cboParagraphsPerPage);

    famFont = frame("Display font", QStringLiteral("famFont"), {2520, 120, 2895, 1695}, this);
    txtSample = new QLineEdit(QStringLiteral("Sample"), famFont);
    placeControl(txtSample, QStringLiteral("txtSample"), {120, 240, 1575, 1335});
    txtSample->setAlignment(Qt::AlignCenter);
    cmdChangeFont =
        button("&Font", QStringLiteral("cmdChangeFont"), {1800, 240, 975, 375}, famFont);
    cmdColor = button("Text C&olor", QStringLiteral("cmdColor"), {1800, 720, 975, 375}, famFont);
    cmdBackColor =
        button("Back C&olor", QStringLiteral("cmdBackColor"), {1800, 1200, 975, 375}, famFont);

    const char *optionCaptions[] = {"&Ok", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        // The buttons stand 1050 twips apart, at 3360 and 4410; the second ends at 5385, within
        // the dialog's width of 5475.
        cmdOptions[i] = button(optionCaptions[i], arrayName(QStringLiteral("cmdOptions"), i),
                               {3360 + 1050 * i, 1890, 975, 375}, this);
        // i is captured by value, as the loop variable is gone when a button is clicked. The index
        // tells cmdOptionsClick which button it was: 0 is Ok, 1 is Cancel.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            cmdOptionsClick(i);
        });
    }
    cmdOptions[0]->setDefault(true);
    finishControls(this);

    // activated comes only from a choice by the reader, so the setCurrentIndex in LoadOptions does
    // not write to the settings.
    connect(cboParagraphsPerPage, &QComboBox::activated, this,
            &frmoptions::cboParagraphsPerPageClick);
    connect(cmdChangeFont, &QPushButton::clicked, this, &frmoptions::cmdChangeFontClick);
    connect(cmdColor, &QPushButton::clicked, this, &frmoptions::cmdColorClick);
    connect(cmdBackColor, &QPushButton::clicked, this, &frmoptions::cmdBackColorClick);
    // The font and colour dialogs are modal and leave it open; any other window closes it.
    onTurnedAway(
        this,
        [this] {
            // Closing this way does not go through cmdOptionsClick, so the changes are dropped as
            // with Cancel.
            close();
        },
        TurnedTo::AnyWindow);
    returnToOwnerWhenClosed(this);

    CenterForm(this);
    // Comes last because it fills the combo box and the sample field, which must exist by then.
    LoadOptions();
}

void frmoptions::LoadOptions()
{
    // Copied afresh for each dialog, so nothing is left of changes that were cancelled in an
    // earlier one.
    WorkingSettings = m_state.displaySettings;
    // A number the list does not hold selects nothing and is kept as it is.
    cboParagraphsPerPage->setCurrentIndex(WorkingSettings.ParagraphsPerPage - 1);
    ShowSample();
}

void frmoptions::ShowSample()
{
    txtSample->setFont(displayFont(WorkingSettings, txtSample->font()));
    QPalette palette = txtSample->palette();
    // Text colours the letters and Base the field behind them; the rest of the field's palette is
    // kept.
    palette.setColor(QPalette::Text, colorFromSetting(WorkingSettings.ForeColor));
    palette.setColor(QPalette::Base, colorFromSetting(WorkingSettings.BackColor));
    txtSample->setPalette(palette);
}

void frmoptions::cboParagraphsPerPageClick(int index)
{
    WorkingSettings.ParagraphsPerPage = static_cast<qint16>(index + 1);
}

void frmoptions::cmdChangeFontClick()
{
    // Without a chosen font the result is empty, and both the settings and the sample stay as they
    // are.
    if (const auto font = m_dialogs.showFont(fontOf(WorkingSettings))) {
        // Built from the present settings, so that the colours and the number of sections chosen
        // so far are handed on with the font.
        WorkingSettings = withChosenFont(WorkingSettings, *font);
        ShowSample();
    }
}

void frmoptions::cmdColorClick()
{
    // The present colour is handed over as the starting point; without a choice nothing changes.
    if (const auto color = m_dialogs.showColor(WorkingSettings.ForeColor)) {
        WorkingSettings.ForeColor = *color;
        ShowSample();
    }
}

void frmoptions::cmdBackColorClick()
{
    if (const auto color = m_dialogs.showColor(WorkingSettings.BackColor)) {
        WorkingSettings.BackColor = *color;
        ShowSample();
    }
}

void frmoptions::cmdOptionsClick(int index)
{
    if (index == 0) {
        // Stored before the signal, so that whoever handles applied() finds the new settings in
        // the state.
        m_state.displaySettings = WorkingSettings;
        emit applied();
    }
    // Reached for both buttons. The deletion that follows from closing waits for the event loop,
    // so the object still exists while this method returns.
    close();
}
