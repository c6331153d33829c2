// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/bookopener.h"

#include "app/singlecopy.h"
#include "app/titles.h"
#include "data/accessbook.h"
#include "data/bookcopy.h"
#include "platform/prompter.h"
#include "ui/kit/datacontrol.h"
#include "ui/main/frmprogress.h"

#include <QDir>
#include <QFileInfo>

BookOpener::BookOpener(Prompter &prompter, CandidateRoots roots, SingleCopy *guard,
                       QString bookTool, const bool &cancelled)
    : m_prompter(prompter)
    , m_roots(std::move(roots))
    , m_guard(guard)
    , m_bookTool(std::move(bookTool))
    , m_cancelled(cancelled)
{}

bool BookOpener::open(DataControl &data)
{
    const QStringList candidates = bookDatabaseCandidates(m_roots);
    // A conversion broken off by a crash leaves the book under another name: put it right first.
    for (const QString &candidate : candidates) {
        if (const QString notice = finishInterruptedConversion(candidate); !notice.isEmpty())
            m_prompter.information(notice, programTitle());
    }
    const QString databaseName = chooseBookDatabase(candidates, FileExists);
    // The chosen candidate has just passed FileExists; none chosen is the failed final test.
    if (databaseName.isEmpty()) {
        m_prompter.critical(bookNotFoundMessage(candidates), programTitle());
        return false;
    }
    const QString shownBook = QDir::toNativeSeparators(QFileInfo(databaseName).absoluteFilePath());
    // Reading a pipe or a device could wait for ever or never end.
    if (!isRegularFile(databaseName)) {
        m_prompter.critical(
            QStringLiteral("The book file %1 is not a plain file but a pipe, a device or the "
                           "like, so Orsavine does not open it.\r\n\r\nPlease put your book "
                           "file in its place and start Orsavine again.")
                .arg(shownBook),
            programTitle());
        return false;
    }
    // Before anything is converted, copied or written, so that a second copy changes nothing.
    if (m_guard && !m_guard->claim(databaseName)) {
        const QString holder = m_guard->holder();
        m_prompter.critical(
            QStringLiteral("Orsavine is already running, or the book tool is changing the book. "
                           "Use the window that is open, or close it and start again: two "
                           "copies would overwrite each other's notes in ")
                + shownBook + QStringLiteral(".")
                + (holder.isEmpty() ? QString()
                                    : QStringLiteral("\r\n\r\nThe book is held by ") + holder
                                          + QStringLiteral(".")),
            programTitle());
        return false;
    }
    if (isAccessDatabase(databaseName) && !convert(databaseName))
        return false;
    QString problem;
    if (!data.open(databaseName, &problem)) {
        m_prompter.critical(
            QStringLiteral("The book file %1 cannot be used: %2.").arg(shownBook, problem),
            programTitle());
        return false;
    }
    if (data.isReadOnly())
        offerWritableCopy(data);
    if (const QString problem = data.historyProblem(); !problem.isEmpty())
        m_prompter.information(problem, programTitle());
    if (const QString merged = data.mergeConflictCopies(); !merged.isEmpty())
        m_prompter.information(merged, programTitle());
    return true;
}

// The book tool works in a process of its own while the reader may cancel; a termination
// signal cancels it too.
bool BookOpener::convert(const QString &path)
{
    AccessConverter converter(path, m_bookTool);
    convertWithProgress(converter,
                        QStringLiteral("Converting the Microsoft Access book file %1 into a book "
                                       "file of Orsavine's own…")
                            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                        m_cancelled);
    const AccessConversion &conversion = converter.result();
    if (m_cancelled)
        return false;
    m_prompter.message(conversion.converted || conversion.cancelled ? Prompter::Icon::Information
                                                                    : Prompter::Icon::Critical,
                       conversion.message, programTitle());
    return conversion.converted;
}

// Once at start, rather than a failure for every note: the first place looked in takes a copy
// that wins at every later start, or the book is read without notes being kept.
void BookOpener::offerWritableCopy(DataControl &data)
{
    const QString book = data.databaseName();
    const QString copy = bookDatabaseCandidates(m_roots).constFirst();
    const QString shownBook = QDir::toNativeSeparators(book);
    if (QFileInfo(copy).absoluteFilePath() == QFileInfo(book).absoluteFilePath()) {
        m_prompter.information(
            QStringLiteral("The book file %1 cannot be written, so it opens for reading only "
                           "and notes cannot be kept in it.")
                .arg(shownBook),
            programTitle());
    } else if (m_prompter.askYesNo(
                   QStringLiteral("The book file %1 cannot be written, so your notes cannot be "
                                  "kept in it.\r\n\r\nMake a copy of it at %2 and keep your "
                                  "notes there? The book file itself stays as it is.")
                       .arg(shownBook, QDir::toNativeSeparators(copy)),
                   programTitle())) {
        QString problem = QStringLiteral("another copy of Orsavine, or the book tool, is using "
                                         "that file");
        // The copy's own file is locked once it is there.
        if ((!m_guard || m_guard->claim(copy)) && copyBookFile(book, copy, &problem)
            && (!m_guard || m_guard->followBook()) && data.open(copy, &problem)
            && !data.isReadOnly())
            return;
        m_prompter.critical(QStringLiteral("The book file could not be copied to %1: %2. "
                                           "It opens for reading only.")
                                .arg(QDir::toNativeSeparators(copy), problem),
                            programTitle());
        if (data.databaseName() != book && !data.open(book, &problem))
            return;
    }
    data.setNotesReadOnly(
        QStringLiteral("Notes cannot be kept in this book file: it cannot be written."));
}
