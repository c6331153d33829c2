// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/conflictcopies.h"

#include "data/bookdatabase.h"
#include "data/notesmerge.h"
#include "platform/filemove.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <optional>

namespace {

// The name forms, with BASE and EXT for the book's name without and with its suffix.
const char *const kConflictForms[] = {
    // Syncthing: Vestorin.sync-conflict-20261225-193000-ABCDEFG.mdb
    R"(BASE\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]+EXT)",
    // Nextcloud and ownCloud: Vestorin (conflicted copy 2026-12-25 193000).mdb
    R"(BASE \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\)EXT)",
    // Dropbox: Vestorin (Anna's conflicted copy 2026-12-25).mdb, and (1), (2) after it
    R"(BASE \([^()]+'s conflicted copy \d{4}-\d{2}-\d{2}\)( \(\d+\))?EXT)",
};

// Every form for this book at once, so that a look at the folder makes one expression.
QRegularExpression conflictNames(const QFileInfo &book)
{
    const QString base = QRegularExpression::escape(book.completeBaseName());
    const QString ext = book.suffix().isEmpty()
                            ? QString()
                            : QRegularExpression::escape(QStringLiteral(".") + book.suffix());
    QStringList forms;
    for (const char *form : kConflictForms) {
        QString pattern = QString::fromLatin1(form);
        forms.append(
            pattern.replace(QStringLiteral("BASE"), base).replace(QStringLiteral("EXT"), ext));
    }
    return QRegularExpression(
        QRegularExpression::anchoredPattern(
            QStringLiteral("(?:") + forms.join(QStringLiteral(")|(?:")) + QStringLiteral(")")),
        QRegularExpression::CaseInsensitiveOption);
}

// A name in the folder of merged copies that no file bears yet.
QString freeNameIn(const QDir &folder, const QString &name)
{
    QString candidate = folder.filePath(name);
    const QFileInfo info(name);
    for (int n = 2; isNameTaken(candidate); ++n)
        candidate = folder.filePath(info.completeBaseName() + QStringLiteral(" (")
                                    + QString::number(n) + QStringLiteral(").") + info.suffix());
    return candidate;
}

} // namespace

QStringList conflictCopiesOf(const QString &bookPath)
{
    const QFileInfo book(bookPath);
    std::optional<QRegularExpression> copyName;
    QStringList found;
    const QStringList names = book.absoluteDir().entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // Every form says "conflict": the expression is made only for a name that does, so a
        // folder without copies, as at nearly every start, makes none.
        if (!name.contains(QLatin1String("conflict"), Qt::CaseInsensitive))
            continue;
        if (!copyName)
            copyName = conflictNames(book);
        if (copyName->match(name).hasMatch())
            found.append(book.absoluteDir().filePath(name));
    }
    return found;
}

QString mergedCopiesFolder(const QString &bookPath)
{
    const QFileInfo book(bookPath);
    return book.absoluteDir().filePath(book.completeBaseName() + QStringLiteral(" merged copies"));
}

ConflictMerge mergeConflictCopies(BookDatabase &book, const QStringList &known)
{
    ConflictMerge done;
    for (const QString &copy : conflictCopiesOf(book.path())) {
        const QString name = QFileInfo(copy).fileName();
        if (known.contains(name))
            continue;
        SqliteConnection source;
        std::vector<NoteSection> sections;
        QString error;
        if (!source.open(copy, SQLITE_OPEN_READONLY, &error)
            || !readNotesToMerge(source, sections, &error)) {
            done.unusable.append(name + QStringLiteral(": ") + error);
            done.unusableNames.append(name);
            continue;
        }
        NotesMerge merge;
        if (!book.mergeNotes(sections, QStringLiteral("from the conflict copy ") + name, merge,
                             &error))
            continue; // the book refuses now (locked): the next look tries again
        for (const SectionMerge &section : merge.sections) {
            const bool changed = section.outcome == MergeOutcome::Copied
                                 || section.outcome == MergeOutcome::BothKept;
            if (changed && !done.sections.contains(section.name))
                done.sections.append(section.name);
        }
        const QDir aside(mergedCopiesFolder(book.path()));
        if (!QDir().mkpath(aside.path())
            || !renameWithoutReplacing(copy, freeNameIn(aside, name), &error)) {
            // Merged but still there: a second merge of it adds nothing, as merges never do.
            done.unusable.append(name + QStringLiteral(": merged, but it could not be moved into ")
                                 + QDir::toNativeSeparators(aside.path()) + QStringLiteral(" (")
                                 + error + QStringLiteral(")"));
            done.unusableNames.append(name);
            continue;
        }
        done.merged.append(name);
    }
    return done;
}

QString conflictMergeMessage(const ConflictMerge &merge, const QString &bookPath)
{
    QString text;
    if (!merge.merged.isEmpty()) {
        text =
            QStringLiteral("A sync tool had left ")
            + (merge.merged.size() == 1 ? QStringLiteral("a conflict copy")
                                        : QStringLiteral("conflict copies"))
            + QStringLiteral(" of the book beside it: ") + merge.merged.join(QStringLiteral(", "))
            + QStringLiteral(". Its notes are merged into the book file ")
            + QDir::toNativeSeparators(bookPath)
            + (merge.sections.isEmpty()
                   ? QStringLiteral("; no section needed any text from it")
                   : QStringLiteral("; text came to section")
                         + (merge.sections.size() == 1 ? QStringLiteral(" ") : QStringLiteral("s "))
                         + merge.sections.join(QStringLiteral(", ")))
            + QStringLiteral(". Where both held a text, both are kept. The copy is now in ")
            + QDir::toNativeSeparators(mergedCopiesFolder(bookPath)) + QStringLiteral(".");
    }
    if (!merge.unusable.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QStringLiteral("These files beside the book look like conflict copies but could "
                               "not be merged, so they are left where they are: ")
                + merge.unusable.join(QStringLiteral("; ")) + QStringLiteral(".");
    }
    return text;
}
