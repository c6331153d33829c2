#include "ui/output/textfile.h"

#include "app/titles.h"
#include "data/booklocation.h"
#include "platform/prompter.h"
#include "platform/systemdialogs.h"

#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(text);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // Not committed, the temporary file goes and the old one stays.
    if (error)
        *error = file.errorString();
    return false;
}

void saveTextAs(SystemDialogs &dialogs, Prompter &prompter, const QString &dialogTitle,
                const QString &text)
{
    const std::optional<QString> path = dialogs.showSave(dialogTitle);
    if (!path)
        return;
    const QString title = QString::fromLatin1(kProgramTitle);
    if (FileExists(*path)
        && !prompter.askYesNo(QStringLiteral("File Exists. Overwrite it?"), title))
        return;
    QString error;
    if (!writeTextFile(*path, text, &error))
        prompter.critical(QStringLiteral("The file %1 could not be written: %2.")
                              .arg(QDir::toNativeSeparators(*path), error),
                          title);
}
