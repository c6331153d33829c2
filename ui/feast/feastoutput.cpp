// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/feast/feastoutput.h"

#include "app/titles.h"
#include "platform/prompter.h"
#include "platform/seams.h"
#include "platform/systemdialogs.h"
#include "ui/feast/feasttexts.h"
#include "ui/output/printtext.h"

#include <QDir>

namespace {

// Sends the chosen writings to the printer or into a text file, reaching the dialogs, the printer
// and the message boxes through Seams. Printing gets the number of copies first and then hands
// over the separate texts. Saving joins them with feastDocumentText into one document before
// saveTextAs takes over.
QString title()
{
    return QString::fromLatin1(kProgramTitle);
}

} // namespace

void PrintFeastWritings(const Seams &seams, const QStringList &writings)
{
    const std::optional<int> copies = seams.dialogs.showPrinter();
    if (!copies)
        return;
    QString error;
    if (!PrintTexts(seams.printer, writings, *copies, &error))
        seams.prompter.critical(QStringLiteral("The writings could not be printed: %1.").arg(error),
                                title());
}

SaveOutcome SaveFeastDocument(const Seams &seams, const QStringList &writings)
{
    const SaveResult saved =
        saveTextAs(seams.dialogs, seams.prompter, QStringLiteral("Save Feast Writings"),
                   SystemDialogs::TypedName::AsTyped, feastDocumentText(writings));
    // Just a finished save is announced here. The other outcomes go back to the caller, which uses
    // them to decide whether the wizard closes.
    if (saved.outcome == SaveOutcome::Saved)
        seams.prompter.information(
            QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, "
                           "or Lotus Word Pro, or WordPerfect etc. and load the file: \r\n\r\n")
                + QDir::toNativeSeparators(saved.path) + QStringLiteral(" to edit it."),
            title());
    return saved.outcome;
}
