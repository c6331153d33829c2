// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/frmprogress.h"

#include "data/accessbook.h"

#include "app/titles.h"
#include "ui/main/centerform.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Shows a modal window with a busy bar while a converter runs, and ties the two together by
// signals: the converter's end accepts the window, and rejecting the window cancels the converter.
// Cancel is the default button, so Enter stops the work too.
frmProgress::frmProgress(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setModal(true);

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblProgress"));
    label->setWordWrap(true);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("prgProgress"));
    bar->setRange(0, 0);
    bar->setAccessibleName(text);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(bar);
    column->addWidget(cancel, 0, Qt::AlignRight);
    // The width is fixed first so that adjustSize() can work out the height the wrapped text needs
    // at that width.
    setFixedWidth(420);
    adjustSize();
    CenterForm(this);
}

void convertWithProgress(AccessConverter &converter, const QString &text, bool stopAtOnce)
{
    frmProgress progress(text);
    QObject::connect(&converter, &AccessConverter::finished, &progress, &QDialog::accept);
    QObject::connect(&progress, &QDialog::rejected, &converter, &AccessConverter::cancel);
    converter.start();
    if (stopAtOnce)
        converter.cancel();
    // A converter that finished during start() or cancel() has already sent its signal; exec()
    // would then wait for one that never comes.
    if (!converter.isFinished())
        progress.exec();
}
