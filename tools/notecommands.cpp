// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/notecommands.h"

#include "tools/mergenotes.h"
#include "tools/notehistorycommands.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kHistory = u"history"_s;
const QString kRestore = u"restore"_s;
const QString kMerge = u"merge-notes"_s;

// Gives 0 for whatever is no version number: "12" gives 12, while "0", "-3", "x" and a number too
// large for 64 bits give 0.
qint64 versionNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}

} // namespace

bool isNotesCommand(const QString &name)
{
    return name == kHistory || name == kRestore || name == kMerge;
}

// Must pass before runNotesCommand, which indexes the arguments without a check of its own. The
// count is tested first, which also makes arguments[2] below valid for restore.
QString notesCommandMisuse(const QString &name, const QStringList &arguments, const QString &usage)
{
    const qsizetype count = arguments.size();
    const bool fits =
        name == kHistory ? count == 1 || count == 2 : count == (name == kRestore ? 3 : 2);
    if (!fits)
        return name + u" takes "_s + usage;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(u'-'))
            return u'"' + argument + u"\" is not a book file, a section or a version"_s;
    }
    if (name == kRestore && versionNumber(arguments[2]) == 0)
        return u"VERSION is the number orsavine-book history shows, not \""_s + arguments[2] + u'"';
    return {};
}

// history prints each line as it is read, so some may be out before a failure. The other two
// collect their lines, which are printed only on success.
int runNotesCommand(const QString &name, const QStringList &arguments)
{
    QStringList lines;
    QString error;
    bool done = false;
    // value(1) is empty when no section was given, and listHistory takes that as the whole book.
    if (name == kHistory)
        done = listHistory(
            arguments[0], arguments.value(1),
            [](const QString &line) {
                std::printf("%s\n", qPrintable(line));
            },
            &error);
    else if (name == kRestore)
        done = restoreNote(arguments[0], arguments[1], versionNumber(arguments[2]), &lines, &error);
    else
        done = mergeNotes(arguments[0], arguments[1], &lines, &error);
    if (!done) {
        std::fprintf(stderr, "orsavine-book: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString &line : std::as_const(lines))
        std::printf("%s\n", qPrintable(line));
    return 0;
}
