// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include "app/appstate.h"
#include "app/settingsconversion.h"
#include "platform/settingsstore.h"

#include <QStringView>

#include <array>
#include <type_traits>
#include <utility>

namespace {

// Moves the display settings, the community name and the bookmarks between the program state and a
// key-value store, all under one section. Each setting other than a bookmark is a constant row
// with its keys, its fallback text and two functions that turn text into the field and back.
// Loading and saving walk these rows in two separate orders and then go through the bookmark
// entries. Saving ends with a flush, whose result is the only one passed back.
const QString kSection = QStringLiteral("Settings");

// One stored value besides the bookmarks. Two keys are written with other capitals than
// they are read with; the store matches keys without regard to case, so both find the value.
struct Setting
{
    QStringView readAs;
    QStringView writtenAs;
    // Handed to the store with each read and then parsed like stored text, so it has to be in
    // stored form. For the display settings it repeats the default in DisplaySettings; change the
    // two together.
    QStringView absentText;
    // Plain function pointers keep the rows constexpr; template instances and lambdas without
    // captures both convert to them.
    void (*load)(AppState &state, const QString &text);
    QString (*save)(const AppState &state);
};

// A value that does not convert or lies outside the range keeps the field's default.
template <auto field, qint64 minimum, qint64 maximum>
void loadNumber(AppState &state, const QString &text)
{
    using Field = std::remove_reference_t<decltype(state.displaySettings.*field)>;
    // The fallback comes from a fresh DisplaySettings and not from the current state, so a bad
    // value also resets a field that was changed before. The range has to fit the field's type, as
    // the cast checks nothing: 40000 for FontSize is already refused by the limit of 32767.
    state.displaySettings.*field =
        static_cast<Field>(wholeNumber(text, minimum, maximum).value_or(DisplaySettings{}.*field));
}

template <auto field> QString saveNumber(const AppState &state)
{
    return QString::number(state.displaySettings.*field);
}

constexpr qint64 kInt16Min = -32768;
constexpr qint64 kInt16Max = 32767;
// The largest 24-bit value: one full byte each for red, green and blue.
constexpr qint64 kColourMax = 0xFFFFFF;

constexpr Setting kFontName{u"FontName", u"FontName", u"Times New Roman",
                            [](AppState &state, const QString &text) {
                                state.displaySettings.FontName = text;
                            },
                            [](const AppState &state) {
                                return state.displaySettings.FontName;
                            }};
// The range starts at 1, so a stored 0 or negative size becomes 12.
constexpr Setting kFontSize{u"FontSize", u"FontSize", u"12",
                            loadNumber<&DisplaySettings::FontSize, 1, kInt16Max>,
                            saveNumber<&DisplaySettings::FontSize>};
// The whole 16-bit range is accepted, so a stored True loads as -1 and is written back as the text
// -1.
constexpr Setting kFontBold{u"FontBold", u"FontBold", u"0",
                            loadNumber<&DisplaySettings::FontBold, kInt16Min, kInt16Max>,
                            saveNumber<&DisplaySettings::FontBold>};
constexpr Setting kFontItalic{u"FontItalic", u"FontItalic", u"0",
                              loadNumber<&DisplaySettings::FontItalic, kInt16Min, kInt16Max>,
                              saveNumber<&DisplaySettings::FontItalic>};
// A stored 0 or 11 falls outside 1 to 10 and becomes 1.
constexpr Setting kParagraphsPerPage{u"ParagraphsPerPage", u"ParagraphsPerPage", u"1",
                                     loadNumber<&DisplaySettings::ParagraphsPerPage, 1, 10>,
                                     saveNumber<&DisplaySettings::ParagraphsPerPage>};
constexpr Setting kForeColor{u"Forecolor", u"ForeColor", u"16777215",
                             loadNumber<&DisplaySettings::ForeColor, 0, kColourMax>,
                             saveNumber<&DisplaySettings::ForeColor>};
constexpr Setting kBackColor{u"BackColor", u"BackColor", u"16711680",
                             loadNumber<&DisplaySettings::BackColor, 0, kColourMax>,
                             saveNumber<&DisplaySettings::BackColor>};
constexpr Setting kNoteHeight{u"NoteHeight", u"NoteHeight", u"500",
                              loadNumber<&DisplaySettings::NoteHeight, 0, kInt16Max>,
                              saveNumber<&DisplaySettings::NoteHeight>};
constexpr Setting kViewNote{u"ViewNote", u"ViewNote", u"True",
                            [](AppState &state, const QString &text) {
                                state.displaySettings.ViewNote =
                                    boolean(text).value_or(DisplaySettings{}.ViewNote);
                            },
                            [](const AppState &state) {
                                return booleanText(state.displaySettings.ViewNote);
                            }};
// The trailing blank is left for the reader to complete with the place.
constexpr Setting kCommunityName{u"CommunityName", u"Communityname",
                                 u"The Local Spiritual Assembly of the Bahá'ís of ",
                                 [](AppState &state, const QString &text) {
                                     state.communityName = text;
                                 },
                                 [](const AppState &state) {
                                     return state.communityName;
                                 }};

// A row is loaded only if it is listed here and saved only if it is listed in kSaveOrder, so a new
// setting has to be added to both.
constexpr std::array kLoadOrder{&kFontName,          &kFontSize,     &kFontBold,  &kFontItalic,
                                &kParagraphsPerPage, &kForeColor,    &kBackColor, &kNoteHeight,
                                &kViewNote,          &kCommunityName};
constexpr std::array kSaveOrder{&kForeColor, &kBackColor,    &kFontName,          &kFontSize,
                                &kFontBold,  &kFontItalic,   &kParagraphsPerPage, &kNoteHeight,
                                &kViewNote,  &kCommunityName};

// Bookmark entry n is stored under each of these names followed by n.
constexpr std::array<std::pair<QStringView, QString Bookmark::*>, 4> kBookmarkFields{{
    {u"BookMarkText", &Bookmark::description},
    {u"BookMarkSection", &Bookmark::section},
    {u"BookMarkPage", &Bookmark::page},
    {u"BookMarkID", &Bookmark::id},
}};

// Numbering starts at 0: the page of the first slot is stored under BookMarkPage0.
QString bookmarkKey(QStringView name, int n)
{
    return name.toString() + QString::number(n);
}

} // namespace

void LoadSettings(const SettingsStore &store, AppState &state)
{
    for (const Setting *setting : kLoadOrder) {
        setting->load(state, store.read(kSection, setting->readAs.toString(),
                                        setting->absentText.toString()));
    }
    // Covers all ten entries and not just the nine slots, so text stored for the last entry
    // survives a load followed by a save.
    for (int n = 0; n < kBookmarkEntries; ++n) {
        for (const auto &[name, field] : kBookmarkFields)
            state.bookmarkTable[n].*field = store.read(kSection, bookmarkKey(name, n), QString());
    }
}

// Every value is written whether it changed or not. The writes themselves report nothing here; a
// failure shows only in the result of the final flush.
bool SaveSettings(SettingsStore &store, const AppState &state, QString *problem)
{
    for (const Setting *setting : kSaveOrder)
        store.write(kSection, setting->writtenAs.toString(), setting->save(state));
    for (int n = 0; n < kBookmarkEntries; ++n) {
        for (const auto &[name, field] : kBookmarkFields)
            store.write(kSection, bookmarkKey(name, n), state.bookmarkTable[n].*field);
    }
    return store.flush(problem);
}

void SaveCommunityName(SettingsStore &store, const AppState &state)
{
    // Uses the same row as SaveSettings, so both put the name under the same key in the same form.
    store.write(kSection, kCommunityName.writtenAs.toString(), kCommunityName.save(state));
    // A store that cannot be written is reported when every setting is written at the end.
    store.flush(nullptr);
}
