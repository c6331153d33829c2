#include "ui/feast/feastoutput.h"

#include "app/titles.h"
#include "data/booklocation.h"
#include "platform/prompter.h"
#include "platform/seams.h"
#include "platform/systemdialogs.h"
#include "ui/feast/feasttexts.h"
#include "ui/output/printtext.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

QString title()
{
    return QString::fromLatin1(kProgramTitle);
}

// The text as the system's 8-bit encoding writes it; Qt uses the ANSI code page on Windows
// and UTF-8 elsewhere.
QByteArray systemEncoded(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

void PrintFeastWritings(const Seams &seams, const QStringList &writings)
{
    const std::optional<int> copies = seams.dialogs.showPrinter();
    if (!copies)
        return;
    for (const QString &writing : writings) {
        QString error;
        if (!PrintText(seams.printer, writing, *copies, &error)) {
            seams.prompter.critical(
                QStringLiteral("The writings could not be printed: %1.").arg(error), title());
            return;
        }
    }
}

SaveOutcome SaveFeastDocument(const Seams &seams, const QStringList &writings)
{
    const std::optional<QString> chosen =
        seams.dialogs.showSave(QStringLiteral("Save Feast Writings"));
    if (!chosen)
        return SaveOutcome::NotSaved;
    const QString path = *chosen;
    if (FileExists(path)
        && !seams.prompter.askYesNo(QStringLiteral("File Exists. Overwrite it?"), title()))
        return SaveOutcome::NotSaved;

    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString error;
    if (!writeFile(path, systemEncoded(feastDocumentText(writings)), &error)) {
        seams.prompter.critical(QStringLiteral("The Feast writings could not be saved in %1: %2.")
                                    .arg(shownPath, error),
                                title());
        return SaveOutcome::Failed;
    }
    seams.prompter.information(
        QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or "
                       "Lotus Word Pro, or WordPerfect etc. and load the file: \r\n\r\n")
            + shownPath + QStringLiteral(" to edit it."),
        title());
    return SaveOutcome::Saved;
}
