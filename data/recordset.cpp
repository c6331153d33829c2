// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/recordset.h"

#include "data/foldedsearch.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// clang before 17 deduces no aggregate's template arguments by itself.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

const std::array<QLatin1String, 5> kFieldNames = {QLatin1String("ID"), QLatin1String("page"),
                                                  QLatin1String("roman"), QLatin1String("body"),
                                                  QLatin1String("note")};

// As the table's engine compares a field with a number: a text holding the number equals it.
bool equalsNumber(const QVariant &value, qint64 number)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong() == number;
    case QMetaType::Double:
        return value.toDouble() == static_cast<double>(number);
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole == number;
        const double real = text.toDouble(&ok);
        return ok && real == static_cast<double>(number);
    }
    default:
        return false;
    }
}

const QString &foldedField(std::optional<QString> &cache, const QVariant &value)
{
    if (!cache)
        cache = value.toString().toCaseFolded();
    return *cache;
}

// Fold a note's search text once per find rather than once per record; a body's is folded
// by the scan.
Criterion foldedCriterion(const Criterion &criterion)
{
    return std::visit(Overloaded{
                          [](const NoteContains &c) -> Criterion {
                              return NoteContains{c.text.toCaseFolded()};
                          },
                          [](const auto &c) -> Criterion {
                              return c;
                          },
                      },
                      criterion);
}

QString followedMessage(const QString &path, const QStringList &numerals)
{
    const bool one = numerals.size() == 1;
    return QStringLiteral("The book file %1 was replaced by another program (a sync tool, "
                          "perhaps) while you were writing. ")
               .arg(QDir::toNativeSeparators(path))
           + (one ? QStringLiteral("Your note of section ")
                  : QStringLiteral("Your notes of sections "))
           + numerals.join(QStringLiteral(", "))
           + (one ? QStringLiteral(" is") : QStringLiteral(" are"))
           + QStringLiteral(" written into the file now there.");
}

// What kept a note from the file, in the reader's words rather than the database's.
QString whyNotSaved(const QString &error)
{
    if (error.contains(QLatin1String("locked")) || error.contains(QLatin1String("busy")))
        return QStringLiteral("another program is using the book file");
    if (error.contains(QLatin1String("readonly")) || error.contains(QLatin1String("read-only")))
        return QStringLiteral("the book file cannot be written now");
    return error;
}

QString notSavedMessage(const QString &path, const QString &section, const QString &error,
                        bool gone)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString note = section.isEmpty() ? QStringLiteral("Your note")
                                           : QStringLiteral("Your note of section ") + section;
    if (gone)
        return note + QStringLiteral(" is not saved yet: the book file ") + shown
               + QStringLiteral(" is no longer there (deleted, or its folder moved or renamed). "
                                "Orsavine keeps your notes and writes them into the book file as "
                                "soon as it is back.");
    return note + QStringLiteral(" is not saved in ") + shown + QStringLiteral(" yet: ")
           + whyNotSaved(error)
           + QStringLiteral(". Orsavine keeps it and saves it by itself as soon as the file lets "
                            "it; nothing is lost.");
}

QString keptBothMessage(const QStringList &numerals)
{
    const bool one = numerals.size() == 1;
    return (one ? QStringLiteral("The note of section ") : QStringLiteral("The notes of sections "))
           + numerals.join(QStringLiteral(", "))
           + (one ? QStringLiteral(" was") : QStringLiteral(" were"))
           + QStringLiteral(" changed in the book file by another program while you were "
                            "editing. Both texts are kept: yours first, then what the other "
                            "program wrote, below a marked line; the note as it stood before is "
                            "kept among its earlier versions.");
}

} // namespace

RecordSet::RecordSet(BookDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{
    // Connected first, so it runs before any other handler: whatever the reader edits after
    // a reposition begins a new version of that note.
    connect(this, &RecordSet::repositioned, this, [this] {
        m_database.endNoteRun();
    });
}

RecordSet::~RecordSet()
{
    // A note that cannot be written now has been told of through noteWriteFailed.
    static_cast<void>(flushNotes());
}

void RecordSet::setTableSource()
{
    m_sourceText = QString::fromLatin1(kTableSource);
    m_query.reset();
}

void RecordSet::setQuerySource(const BodyQuery &query)
{
    m_sourceText = query.text();
    m_query = query;
}

bool RecordSet::refresh()
{
    // A note that fails stays pending and has been told of: the rows are read all the same.
    static_cast<void>(flushNotes());
    std::vector<BookRow> read;
    QString error;
    // Bodies are read when shown; a query reads each one folded, through one statement.
    if (!m_database.readAll(read, &error, false)) {
        m_lastError = error;
        return false;
    }
    std::vector<Row> rows;
    rows.reserve(read.size());
    {
        // Ended before repositioned() is emitted, as in find().
        BodyScan bodies(m_foldedBodies, m_database);
        for (BookRow &data : read) {
            Row row{std::move(data), {}};
            if (row.data.hasText)
                withText(row);
            if (m_query) {
                const QByteArray *body = bodies.body(row.data.rowid);
                if (!bodies.error().isEmpty()) {
                    m_lastError = bodies.error();
                    return false;
                }
                if (!body || !m_query->matchesFolded(*body))
                    continue;
            }
            rows.push_back(std::move(row));
        }
    }
    m_rows = std::move(rows);
    m_lastError.clear();
    m_readRefused = false;
    ++m_snapshot;
    m_position = m_rows.empty() ? -1 : 0;
    m_findFailed = false;
    emit repositioned();
    return true;
}

QVariant RecordSet::field(const QString &name, int ahead) const
{
    const int position = m_position + ahead;
    if (eof() || bof() || position < 0 || position >= recordCount())
        return {};
    const Row &row = m_rows[position];
    const BookRow &data = row.data;
    const std::array<const QVariant *, 5> values = {&data.id, &data.page, &data.roman, &data.body,
                                                    &data.note};
    for (size_t i = 0; i < kFieldNames.size(); ++i) {
        if (name.compare(kFieldNames[i], Qt::CaseInsensitive) != 0)
            continue;
        if (values[i] == &data.body || values[i] == &data.note)
            withText(row);
        return *values[i];
    }
    return {};
}

QVariant RecordSet::bodyStart(int units, int ahead) const
{
    const int position = m_position + ahead;
    if (eof() || bof() || position < 0 || position >= recordCount())
        return {};
    const Row &row = m_rows[position];
    if (!row.data.hasText) {
        if (const std::optional<QString> start =
                m_bodyStarts.read(m_database.connection(), row.data.rowid, units))
            return *start;
    }
    return withText(row).body;
}

const BookRow &RecordSet::withText(const Row &row) const
{
    if (!row.data.hasText) {
        // Text that cannot be read stays unread; the next move or readAgain() tries again.
        QString error;
        if (m_readRefused || !m_database.readText(row.data, &error)) {
            m_readRefused = true;
            return row.data;
        }
    }
    // A note that could not be written yet is still the reader's latest text.
    const auto pending = m_pendingNotes.constFind(row.data.rowid);
    if (pending != m_pendingNotes.cend() && row.data.note != QVariant(pending->text)) {
        row.data.note = pending->text;
        row.foldedNote.reset();
    }
    return row.data;
}

void RecordSet::moveFirst()
{
    moveTo(0);
}

void RecordSet::moveLast()
{
    moveTo(recordCount() - 1);
}

void RecordSet::moveNext()
{
    moveTo(std::min(m_position + 1, recordCount()));
}

void RecordSet::movePrevious()
{
    moveTo(std::max(m_position - 1, -1));
}

void RecordSet::findFirst(const Criterion &criterion)
{
    find(criterion, 0, 1);
}

void RecordSet::findLast(const Criterion &criterion)
{
    find(criterion, recordCount() - 1, -1);
}

void RecordSet::findNext(const Criterion &criterion)
{
    find(criterion, m_position + 1, 1);
}

void RecordSet::findPrevious(const Criterion &criterion)
{
    find(criterion, m_position - 1, -1);
}

bool RecordSet::eof() const
{
    return m_rows.empty() || m_position >= recordCount();
}

bool RecordSet::bof() const
{
    return m_rows.empty() || m_position < 0;
}

RecordBookmark RecordSet::bookmark() const
{
    return {m_position, m_snapshot};
}

bool RecordSet::setBookmark(const RecordBookmark &bookmark)
{
    if (bookmark.m_snapshot != m_snapshot || bookmark.m_row < 0 || bookmark.m_row >= recordCount())
        return false;
    moveTo(bookmark.m_row);
    return true;
}

bool RecordSet::isTextRead(int ahead) const
{
    const int position = m_position + ahead;
    if (eof() || bof() || position < 0 || position >= recordCount())
        return false;
    return withText(m_rows[position]).hasText;
}

void RecordSet::readAgain()
{
    lookForOtherWrites();
}

void RecordSet::setCurrentNote(const QString &note)
{
    if (eof() || bof())
        return;
    Row &row = m_rows[m_position];
    if (!withText(row).hasText)
        return;
    const qint64 rowid = row.data.rowid;
    auto pending = m_pendingNotes.find(rowid);
    if (pending == m_pendingNotes.end()) {
        // Showing a note in the box is no edit: a NULL note stays NULL.
        if (row.data.note.toString() == note)
            return;
        pending = m_pendingNotes.insert(rowid, {note, row.data.note, row.data.id});
    }
    pending->text = note;
    row.data.note = note;
    row.foldedNote.reset();
}

void RecordSet::lookForOtherWrites()
{
    m_readRefused = false;
    QList<qint64> held;
    for (const Row &row : m_rows) {
        if (row.data.hasText)
            held.append(row.data.rowid);
    }
    QString error;
    const auto notes = m_database.notesChangedElsewhere(held, &error);
    if (!error.isEmpty()) {
        m_readRefused = true;
        return;
    }
    if (!notes)
        return;
    // An edit not yet written keeps its text; its write compares it with the file's.
    for (Row &row : m_rows) {
        const auto note = notes->constFind(row.data.rowid);
        if (!row.data.hasText || note == notes->cend() || m_pendingNotes.contains(row.data.rowid)
            || row.data.note == *note)
            continue;
        row.data.note = *note;
        row.foldedNote.reset();
    }
}

const RecordSet::Row *RecordSet::rowOf(qint64 rowid) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [rowid](const Row &row) {
        return row.data.rowid == rowid;
    });
    return found == m_rows.end() ? nullptr : &*found;
}

RecordSet::Row *RecordSet::rowOf(qint64 rowid)
{
    return const_cast<Row *>(std::as_const(*this).rowOf(rowid));
}

QString RecordSet::sectionName(qint64 rowid, const QVariant &section) const
{
    const Row *row = rowOf(rowid);
    const QString numeral = row ? row->data.roman.toString().trimmed() : QString();
    return numeral.isEmpty() ? section.toString() : numeral;
}

bool RecordSet::flushNotes()
{
    return writeNotes(true);
}

bool RecordSet::writeNotes(bool retryFailed)
{
    // Collected first and reported after the loop: a handler of noteWriteFailed may run an
    // event loop that edits the note again.
    QString failure;
    QString failedSection;
    QStringList keptBoth;
    QStringList carried;
    bool failed = false;
    bool currentRewritten = false;
    const QList<qint64> rowids = m_pendingNotes.keys();
    for (const qint64 rowid : rowids) {
        if (!retryFailed && m_reportedFailures.contains(rowid)) {
            failed = true;
            continue;
        }
        QString error;
        const PendingNote pending = m_pendingNotes.value(rowid);
        NoteWrite written;
        if (m_database.writeNote(rowid, pending.section, pending.text, pending.readAs, written,
                                 &error)) {
            m_pendingNotes.remove(rowid);
            m_reportedFailures.remove(rowid);
            Row *row = rowOf(rowid);
            if (row) {
                row->data.note = written.stored;
                row->foldedNote.reset();
                // The box must show what the file holds now, or the next key would write the
                // box's older text over it.
                currentRewritten |= row == currentRow() && written.stored != QVariant(pending.text);
            }
            const QString name = sectionName(rowid, pending.section);
            if (written.keptBoth)
                keptBoth << name;
            carried << name;
            continue;
        }
        failed = true;
        // Every move tries again; the reader hears of each note's failure once.
        if (failure.isEmpty() && !m_reportedFailures.contains(rowid)) {
            failure = error;
            failedSection = sectionName(rowid, pending.section);
        }
        m_reportedFailures.insert(rowid);
    }
    if (currentRewritten)
        emit currentNoteRewritten();
    // One notice for one meeting: the replaced file, and what the reader's text met in it.
    const bool followed = m_database.replacements() != m_replacementsTold;
    m_replacementsTold = m_database.replacements();
    if (followed && !carried.isEmpty())
        emit bookFileFollowed(
            followedMessage(m_database.path(), carried)
            + (keptBoth.isEmpty() ? QString() : QStringLiteral(" ") + keptBothMessage(keptBoth)));
    else if (!keptBoth.isEmpty())
        emit notesKeptBoth(keptBothMessage(keptBoth));
    if (failure.isEmpty())
        return !failed;
    emit noteWriteFailed(notSavedMessage(m_database.path(), failedSection, failure,
                                         m_database.fileState() == BookFileState::Gone));
    return false;
}

BookFileState RecordSet::followBookFile()
{
    const BookFileState state = m_database.fileState();
    if (state != BookFileState::Replaced)
        return state;
    QString error;
    if (!m_database.followFile(&error))
        return m_database.fileState();
    // The notes of the file now there, and the reader's edits written into it.
    lookForOtherWrites();
    // A note that fails stays pending and is told of through noteWriteFailed.
    static_cast<void>(writeNotes(true));
    return BookFileState::Same;
}

QList<UnsavedNote> RecordSet::unsavedNotes() const
{
    QList<UnsavedNote> notes;
    for (auto pending = m_pendingNotes.cbegin(); pending != m_pendingNotes.cend(); ++pending)
        notes.append({sectionName(pending.key(), pending->section), pending->text});
    return notes;
}

RecordSet::Row *RecordSet::currentRow()
{
    return eof() || bof() ? nullptr : &m_rows[m_position];
}

bool RecordSet::matches(const Row &row, const Criterion &criterion, BodyScan &bodies) const
{
    return std::visit(Overloaded{
                          [&](const IdEquals &c) {
                              return c.id && equalsNumber(row.data.id, *c.id);
                          },
                          [&](const PageEquals &c) {
                              return equalsNumber(row.data.page, c.page);
                          },
                          [&](const BodyContains &c) {
                              return bodies.contains(row.data.rowid, c.text);
                          },
                          [&](const NoteContains &c) {
                              // A note not read yet is looked for in the file, without reading its
                              // body.
                              if (!row.data.hasText)
                                  return bodies.noteContains(row.data.rowid, c.text);
                              return !withText(row).note.isNull()
                                     && foldedContains(foldedField(row.foldedNote, row.data.note),
                                                       c.text);
                          },
                      },
                      criterion);
}

void RecordSet::leave()
{
    // A note that fails stays pending and is told of through noteWriteFailed.
    static_cast<void>(writeNotes(false));
    lookForOtherWrites();
}

void RecordSet::moveTo(int position)
{
    leave();
    m_position = m_rows.empty() ? -1 : position;
    m_findFailed = false;
    emit repositioned();
}

void RecordSet::find(const Criterion &criterion, int start, int step)
{
    leave();
    const Criterion folded = foldedCriterion(criterion);
    int found = -1;
    {
        // Bodies are read in the order searched, up to the first hit; the scan's reads end
        // before a handler of repositioned() gets at the file.
        BodyScan bodies(m_foldedBodies, m_database);
        for (int i = start; i >= 0 && i < recordCount() && found < 0; i += step) {
            if (matches(m_rows[i], folded, bodies))
                found = i;
        }
    }
    if (found >= 0)
        m_position = found;
    m_noMatch = found < 0;
    m_findFailed = found < 0;
    emit repositioned();
}
