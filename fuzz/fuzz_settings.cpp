// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as any INI text: every value converts within its range, and what is
// saved loads back the same.
#include "app/appstate.h"
#include "app/settings.h"
#include "app/settingsconversion.h"
#include "fuzzsupport.h"
#include "platform/qtsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Puts each input to two uses. Its lines, and what follows the first equals sign in each, go
// straight to the conversion checks; then the whole input becomes the settings file, which is
// loaded, range-checked, saved to a new file and loaded again for comparison. LLVMFuzzerInitialize
// has to run first, because it makes the folder this path lies in. A broken check aborts the
// process, so a normal return means that the input passed them all.
QString iniPath()
{
    return fuzzScratchFolder() + QStringLiteral("/Vestorin/Vestorin.ini");
}

void checkRanges(const AppState &state)
{
    const DisplaySettings &s = state.displaySettings;
    if (s.FontSize < 1 || s.ParagraphsPerPage < 1 || s.ParagraphsPerPage > 10 || s.NoteHeight < 0
        || s.ForeColor < 0 || s.ForeColor > 0xFFFFFF || s.BackColor < 0 || s.BackColor > 0xFFFFFF)
        fuzzFailure("a setting outside its range");
}

void checkConversions(const QString &text)
{
    for (const auto &[minimum, maximum] :
         {std::pair<qint64, qint64>{1, 10}, {-32768, 32767}, {0, 0xFFFFFF}}) {
        const std::optional<qint64> number = wholeNumber(text, minimum, maximum);
        // An empty result is a refusal and passes; only a number that was accepted must lie within
        // the limits.
        if (number && (*number < minimum || *number > maximum))
            fuzzFailure("a whole number outside its range", text);
        // An empty optional never equals a filled one, so a number refused on the second reading
        // fails here too.
        if (number && wholeNumber(QString::number(*number), minimum, maximum) != number)
            fuzzFailure("a whole number that does not read back", text);
    }
    const std::optional<bool> value = boolean(text);
    if (value && boolean(booleanText(*value)) != value)
        fuzzFailure("a Boolean that does not read back", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("XDG_CONFIG_HOME", fuzzScratchFolder().toLocal8Bit());
    QDir().mkpath(fuzzScratchFolder() + QStringLiteral("/Vestorin"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        checkConversions(line);
        // Only the first equals sign divides the line: "a=1=2" checks "1=2", and "=5" checks "5".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            checkConversions(line.mid(equals + 1));
    }

    QFile file(iniPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzzFailure("cannot write the settings file");
    file.write(text);
    // Closing flushes the buffered bytes, so the load below sees the whole input.
    file.close();

    AppState loaded;
    {
        const QtSettingsStore store;
        LoadSettings(store, loaded);
    }
    checkRanges(loaded);

    // With the input's file gone, the second load can find only what SaveSettings wrote.
    QFile::remove(iniPath());
    {
        QtSettingsStore store;
        if (!SaveSettings(store, loaded))
            fuzzFailure("settings cannot be saved");
    }
    AppState reloaded;
    {
        const QtSettingsStore store;
        LoadSettings(store, reloaded);
    }
    if (!(reloaded.displaySettings == loaded.displaySettings)
        || reloaded.communityName != loaded.communityName
        || reloaded.bookmarkTable != loaded.bookmarkTable)
        fuzzFailure("saved settings load back otherwise");
    return 0;
}
