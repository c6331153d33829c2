// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/textfile.h"

#include "app/titles.h"
#include "data/booklocation.h"
#include "platform/prompter.h"
#include "platform/systemdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

// A short write leaves no reason; writing the rest again gives one (a full disc, say).
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

} // namespace

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    // A file the reader may write in a folder they may not: written in place, as the only way.
    file.setDirectWriteFallback(true);
    QStringEncoder encode(QStringConverter::System);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, encode(text))
        && file.commit())
        return true;
    // Not committed, the temporary file goes and the old one stays.
    if (error)
        *error = file.errorString();
    return false;
}

SaveResult saveTextAs(SystemDialogs &dialogs, Prompter &prompter, const QString &dialogTitle,
                      SystemDialogs::TypedName typedName, const QString &text)
{
    const std::optional<QString> path = dialogs.showSave(dialogTitle, typedName);
    if (!path)
        return {};
    const QString title = QString::fromLatin1(kProgramTitle);
    if (FileExists(*path)
        && !prompter.askYesNo(QStringLiteral("File Exists. Overwrite it?"), title))
        return {};
    const QString fullPath = QFileInfo(*path).absoluteFilePath();
    QString error;
    if (!writeTextFile(*path, text, &error)) {
        prompter.critical(QStringLiteral("The file %1 could not be written: %2.")
                              .arg(QDir::toNativeSeparators(*path), error),
                          title);
        return {SaveOutcome::Failed, fullPath};
    }
    return {SaveOutcome::Saved, fullPath};
}
