// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programversion.h"
#include "tools/accessimport.h"
#include "tools/inputfile.h"
#include "tools/notecommands.h"
#include "tools/notesexport.h"
#include "tools/samplebook.h"
#include "tools/textimport.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// These are the exit statuses printUsage tells the user; the two must agree.
constexpr int kFailed = 1;
constexpr int kExists = 2;
constexpr int kUsage = 64;
constexpr int kHighestScale = 1000;

struct Command
{
    const char *name;
    const char *arguments;
    const char *purpose;
};

// The names are matched again as literals in main() and in the notes commands, so a new entry also
// needs its branch there. The argument texts serve the usage list, the command's help and the
// messages on misuse.
const Command kCommands[] = {
    {"import-access", "FILE OUT",
     "Converts table tblMain of the Access database FILE (Jet 3, Jet 4 or ACE) into a new\n"
     "book file OUT, with every note. FILE is only read."},
    {"import-text", "FILE OUT",
     "Builds a new book file OUT from the plain-text book FILE (UTF-8): each section starts\n"
     "with a line holding its Roman numeral and its printed page (\"XII 21\", or \"XII -\"\n"
     "for none), numerals in order from I; the lines up to the next such line are its body."},
    {"export-notes", "BOOK OUT",
     "Writes every section of the book file BOOK that has a note, in book order, into a new\n"
     "text file OUT: numeral, printed page and first words of the section, then the note."},
    {"sample", "OUT [--scale N]",
     "Writes the sample book, 165 sections of made-up text, into a new book file OUT. With\n"
     "--scale N every body is N times as long (N from 1 to 1000)."},
    {"history", "BOOK [SECTION]",
     "Lists the earlier versions of the notes kept in the book file BOOK, or of section\n"
     "SECTION alone (its numeral, such as XII, or its ID): the section, the version's\n"
     "number (counted through the whole book; a version keeps its number), when it was\n"
     "replaced (local time) and its first line. BOOK is only read.\n"
     "Refused while Orsavine has BOOK open."},
    {"restore", "BOOK SECTION VERSION",
     "Makes version VERSION (the number history shows) the note of section SECTION of the\n"
     "book file BOOK again. The note it replaces is kept as a version in turn, so a restore\n"
     "can be undone the same way. Refused while Orsavine has BOOK open."},
    {"merge-notes", "FROM INTO",
     "Carries the notes of the book file FROM into the book file INTO, section by section\n"
     "(matched by ID): a note only in FROM is copied, the same text is left alone, and of\n"
     "two different texts INTO's stays first, with FROM's added under a marked line. Every\n"
     "note it replaces is kept in INTO's history. FROM is only read; INTO changes in one\n"
     "step, and a second run changes nothing. Refused while Orsavine has INTO open."},
};

// The name must match exactly, case included. The pointer leads into the static table, so it stays
// valid; null means there is no such command.
const Command *findCommand(const QString &name)
{
    for (const Command &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

void printUsage(std::FILE *to)
{
    std::fputs("usage: orsavine-book COMMAND ARGUMENTS\n"
               "       orsavine-book COMMAND --help\n"
               "       orsavine-book --version\n\ncommands:\n",
               to);
    for (const Command &command : kCommands)
        std::fprintf(to, "  %s %s\n", command.name, command.arguments);
    // The shift undoes the one in kMaxInputBytes and prints 512; the cast makes the type fit %lld.
    std::fprintf(to,
                 "\nOUT must not exist yet: it is never overwritten, and it appears whole or not "
                 "at all.\nMissing folders of OUT are made. FILE and BOOK must be regular files; "
                 "FILE\nis read up to %lld MiB.\n"
                 "Exit status: 0 done, 1 failed, 2 OUT exists, 64 wrong arguments.\n",
                 static_cast<long long>(kMaxInputBytes >> 20));
}

void printCommandHelp(const Command &command)
{
    std::printf("usage: orsavine-book %s %s\n\n%s\n", command.name, command.arguments,
                command.purpose);
    // Looks for "OUT" in the argument text: "FILE OUT" and "OUT [--scale N]" have it, "FROM INTO"
    // does not. An entry that writes a new file must therefore spell its argument this way.
    if (std::strstr(command.arguments, "OUT"))
        std::puts("\nOUT must not exist yet; it is never overwritten.");
}

int usageError(const QString &message)
{
    std::fprintf(stderr, "orsavine-book: %s (see orsavine-book --help)\n", qPrintable(message));
    return kUsage;
}

// Turns the result of a command that writes OUT into output and exit status. The status is found
// by looking at `out` after the failure, whatever the reason was; isSymLink() adds the dangling
// link, which exists() does not see.
int finish(bool done, const QString &out, const QString &error)
{
    if (done) {
        std::printf("%s\n", qPrintable(out));
        return 0;
    }
    std::fprintf(stderr, "orsavine-book: %s\n", qPrintable(error));
    const QFileInfo target(out);
    return target.exists() || target.isSymLink() ? kExists : kFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // decodeName reads the arguments in the encoding of file names, as most of them are paths.
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    if (arguments.isEmpty())
        return usageError(u"no command given"_s);
    if (arguments.first() == u"--help"_s || arguments.first() == u"-h"_s) {
        printUsage(stdout);
        return 0;
    }
    if (arguments.first() == u"--version"_s) {
        std::fputs(qPrintable(versionText(u"orsavine-book"_s)), stdout);
        return 0;
    }
    // takeFirst removes the command's name, so that from here on the list holds only the command's
    // own arguments.
    const Command *command = findCommand(arguments.takeFirst());
    if (!command)
        return usageError(u"unknown command"_s);
    // Asked before any count or value is checked, so help is given at any position and with
    // arguments missing.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printCommandHelp(*command);
        return 0;
    }
    const QString name = QLatin1String(command->name);
    // These commands work on existing books and have no OUT, so they check their own arguments and
    // give their own status, without finish().
    if (isNotesCommand(name)) {
        const QString misuse =
            notesCommandMisuse(name, arguments, QLatin1String(command->arguments));
        return misuse.isEmpty() ? runNotesCommand(name, arguments) : usageError(misuse);
    }

    int scale = 1;
    if (name == u"sample"_s) {
        // For "OUT --scale 3" the option is at 1, the value at 2, and removing two entries leaves
        // OUT alone. The option may also stand before OUT.
        const qsizetype option = arguments.indexOf(u"--scale"_s);
        if (option >= 0) {
            bool ok = false;
            // value() gives an empty text when nothing follows the option. That fails as a number,
            // so the removal below is reached only when both entries are there.
            scale = arguments.value(option + 1).toInt(&ok);
            if (!ok || scale < 1 || scale > kHighestScale)
                return usageError(
                    u"--scale takes a whole number from 1 to %1"_s.arg(kHighestScale));
            arguments.remove(option, 2);
        }
    }
    // Counted after the option is gone. A second --scale is still in the list and is refused by
    // this count.
    const qsizetype wanted = name == u"sample"_s ? 1 : 2;
    if (arguments.size() != wanted)
        return usageError(u"%1 takes %2"_s.arg(name, QLatin1String(command->arguments)));
    for (const QString &argument : std::as_const(arguments)) {
        // A name such as "--help" is a mistyped option, never a file to write.
        if (argument.isEmpty() || argument.startsWith(u'-'))
            return usageError(u"\"%1\" is not a file name"_s.arg(argument));
    }

    // The output is the last argument for each command left: the second of two, or the only one of
    // sample.
    const QString out = arguments.last();
    QString error;
    bool done = false;
    // The imports and the export hold whole texts in memory. When that runs out, `done` is still
    // false and finish() reports it as any other failure. Unwinding runs the destructors on the
    // way, so an export's temporary file and new folders are cleared as well.
    try {
        // The last branch is sample: findCommand has refused unknown names, and the notes commands
        // have returned above.
        if (name == u"import-access"_s)
            done = importAccessBook(arguments.first(), out, &error);
        else if (name == u"import-text"_s)
            done = importTextBook(arguments.first(), out, &error);
        else if (name == u"export-notes"_s)
            done = exportNotes(arguments.first(), out, &error);
        else
            done = writeSampleBook(out, scale, &error);
    } catch (const std::bad_alloc &) {
        error = u"there is not enough memory for %1"_s.arg(name);
    }
    return finish(done, out, error);
}
