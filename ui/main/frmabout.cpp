// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/frmabout.h"

#include "app/programversion.h"
#include "app/titles.h"
#include "platform/twips.h"
#include "ui/main/centerform.h"
#include "ui/main/contrast.h"
#include "ui/main/formcontrols.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

// Builds a small fixed-size dialog with title, description, version and licence notice, and closes
// it as soon as another window becomes active. The constructor places the controls, lets
// finishControls fit and name them, and then centres the window. Closing also deletes the dialog,
// so it must be created with new and its pointer not used afterwards.
frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(twips::toPixels(QSize(4830, 3855)));

    lblTitle = new QLabel(this);
    placeControl(lblTitle, QStringLiteral("lblTitle"), QRect(420, 0, 4080, 840));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(twips::fontPoints(15.75));
    lblTitle->setFont(titleFont);
    // Pure blue has a contrast of about 8.6 on white and is kept there; on black it has only about
    // 2.4 and is lightened.
    QPalette palette = lblTitle->palette();
    // Blue, as light or as deep as the window behind it needs.
    palette.setColor(QPalette::WindowText,
                     readableOn(QColor(0x00, 0x00, 0xFF), palette.color(QPalette::Window)));
    lblTitle->setPalette(palette);

    lblDescription = new QLabel(this);
    placeControl(lblDescription, QStringLiteral("lblDescription"), QRect(420, 960, 4080, 1020));
    lblDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDescription->setWordWrap(true);
    lblDescription->setText(QStringLiteral("A reading and study tool for the book of 165 "
                                           "sections, with a note of your own beside every "
                                           "section."));

    lblVersion = new QLabel(this);
    placeControl(lblVersion, QStringLiteral("lblVersion"), QRect(420, 2040, 4080, 1260));
    lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setWordWrap(true);
    lblVersion->setText(QStringLiteral("Version ") + programVersion() + QLatin1Char('\n')
                        + licenceNotice());

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    placeControl(cmdClose, QStringLiteral("cmdClose"), QRect(3675, 3360, 1095, 375));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Comes after the wrapped texts are set, because it shrinks their fonts until each text fits
    // the height of its label.
    finishControls(this);

    CenterForm(this);
    lblTitle->setText(QString::fromLatin1(kProgramTitle) + QStringLiteral(": ")
                      + QStringLiteral("Study Tool"));
}

bool frmAbout::event(QEvent *event)
{
    // close() only schedules the deletion, so the object still exists when the event is passed on
    // below.
    if (event->type() == QEvent::WindowDeactivate)
        close();
    return QDialog::event(event);
}
