// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/notehistorycommands.h"

#include "data/notehistory.h"
#include "tools/lockedbook.h"
#include "data/noterestore.h"
#include "data/notesbook.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLineLength = 60;

QString localTime(const QString &saved)
{
    const QDateTime time = QDateTime::fromString(saved, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)
                          : printable(saved);
}

QString padded(const QString &text, qsizetype width)
{
    return text.leftJustified(width);
}

} // namespace

QString firstLineOf(const QVariant &note)
{
    if (NoteHistory::isNoNote(note))
        return u"(no note)"_s;
    const QString text = note.toString().trimmed();
    static const QRegularExpression lineEnd(u"[\r\n]"_s);
    const qsizetype end = text.indexOf(lineEnd);
    QString line = printable(text.left(end < 0 ? text.size() : end)).trimmed();
    const bool more = end >= 0 || line.size() > kLineLength;
    line.truncate(kLineLength);
    return more ? line.trimmed() + u" …"_s : line;
}

bool listHistory(const QString &book, const QString &section, QStringList *lines, QString *error)
{
    LockedBook file;
    std::vector<NoteSection> sections;
    if (!file.open(book, false, error) || !readNoteSections(file.connection(), sections, error))
        return false;
    const NoteSection *named = nullptr;
    if (!section.isEmpty()) {
        named = findSection(sections, section, error);
        if (!named) {
            *error = book + u": "_s + *error;
            return false;
        }
    }
    std::vector<NoteHistory::Version> versions;
    if (!NoteHistory::versions(file.connection(), named ? named->id : QVariant(), versions,
                               error)) {
        // The words for a table of another program's say all there is to say.
        if (NoteHistory::tableProblem(file.connection()).isEmpty())
            *error = u"the earlier versions cannot be read ("_s + *error + u')';
        *error = book + u": "_s + *error;
        return false;
    }
    if (versions.empty()) {
        lines->append(named ? u"No earlier version of the note of section "_s + sectionName(*named)
                                  + u" is kept."_s
                            : u"No earlier version of a note is kept in "_s + book + u'.');
        return true;
    }

    QHash<qint64, QString> names;
    for (const NoteSection &each : sections)
        names.insert(each.id.toLongLong(), sectionName(each));
    QStringList nameColumn;
    qsizetype nameWidth = 7;
    qsizetype numberWidth = 7;
    for (const NoteHistory::Version &version : versions) {
        const qint64 id = version.section.toLongLong();
        nameColumn.append((names.value(id, u"ID "_s + version.section.toString())));
        nameWidth = std::max(nameWidth, nameColumn.last().size());
        numberWidth = std::max(numberWidth, QString::number(version.id).size());
    }
    lines->append(padded(u"Section"_s, nameWidth) + u"  "_s + padded(u"Version"_s, numberWidth)
                  + u"  "_s + padded(u"Saved"_s, 19) + u"  Text before"_s);
    for (size_t i = 0; i < versions.size(); ++i) {
        lines->append(padded(nameColumn[qsizetype(i)], nameWidth) + u"  "_s
                      + QString::number(versions[i].id).rightJustified(numberWidth) + u"  "_s
                      + padded(localTime(versions[i].saved), 19) + u"  "_s
                      + firstLineOf(versions[i].note));
    }
    return true;
}

bool restoreNote(const QString &book, const QString &section, qint64 version, QStringList *lines,
                 QString *error)
{
    LockedBook file;
    if (!file.open(book, true, error))
        return false;
    NoteRestore done;
    if (!restoreVersion(file.connection(), section, version, done, error)) {
        *error = book + u": "_s + *error;
        return false;
    }
    if (done.outcome == RestoreOutcome::NoSuchVersion) {
        *error = book + u": section "_s + done.section + u" has no version "_s
                 + QString::number(version) + u" (orsavine-book history shows its versions)"_s;
        return false;
    }
    const QString which =
        u"version "_s + QString::number(version) + u" ("_s + localTime(done.saved) + u')';
    if (done.outcome == RestoreOutcome::AlreadyTheNote) {
        lines->append(u"Section "_s + done.section + u": its note is already the text of "_s + which
                      + u"; nothing was changed."_s);
        return true;
    }
    lines->append(u"Section "_s + done.section + u": "_s + which
                  + u" is its note again; the note it replaced is kept as version "_s
                  + QString::number(done.keptAs) + u'.');
    return true;
}
