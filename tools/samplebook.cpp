// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/samplebook.h"

#include "app/fixedtables.h"
#include "tools/bookfile.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Fixed, so that every run writes the same book.
constexpr quint32 kSeed = 0x5EC7165;

// Bounds of the page numbers that sampleSections() hands out: the first section starts on
// kFirstPage, and the rounding there keeps the last one from starting beyond kLastPage.
constexpr int kFirstPage = 3;
constexpr int kLastPage = 346;

// Stands between paragraphs inside a body and also between the copies of a body, so a repeated
// body still reads as separate paragraphs.
const QString kParagraphBreak = u"\r\n\r\n"_s;

// Words that fill the {slots} of the sentence patterns below; a capitalised slot name
// ({Virtue}) asks for the word with a capital first letter.
const QHash<QString, QStringList> kSlotWords = {
    {u"virtue"_s, {u"patience"_s,     u"humility"_s,     u"steadfastness"_s,
                   u"detachment"_s,   u"kindness"_s,     u"trustworthiness"_s,
                   u"forbearance"_s,  u"gratitude"_s,    u"sincerity"_s,
                   u"courage"_s,      u"love"_s,         u"justice"_s,
                   u"truthfulness"_s, u"compassion"_s,   u"devotion"_s,
                   u"hope"_s,         u"serenity"_s,     u"contentment"_s,
                   u"generosity"_s,   u"faithfulness"_s, u"faith"_s,
                   u"joy"_s}},
    {u"image"_s,
     {u"the light of understanding"_s, u"the morning of reunion"_s, u"the garden of the heart"_s,
      u"the river of mercy"_s, u"the lamp of guidance"_s, u"the fragrance of spring"_s,
      u"the ocean of meaning"_s, u"the dawn of a new day"_s, u"the shelter of grace"_s,
      u"the fountain of certitude"_s, u"the mirror of the soul"_s, u"the path of nearness"_s,
      u"the wellspring of peace"_s}},
    {u"seeker"_s,
     {u"the seeker"_s, u"the faithful soul"_s, u"the wayfarer"_s, u"the weary traveller"_s,
      u"the humble servant"_s, u"the patient gardener"_s, u"the true friend"_s, u"the pilgrim"_s}},
    {u"trial"_s,
     {u"sorrow"_s, u"loss"_s, u"loneliness"_s, u"doubt"_s, u"hardship"_s, u"disappointment"_s,
      u"illness"_s, u"the long night"_s, u"the silence of unanswered prayer"_s,
      u"the weariness of the road"_s, u"misunderstanding"_s, u"fear"_s}},
    {u"name"_s,
     {u"Rahím"_s, u"Jamíl"_s, u"Shírín"_s, u"Farídeh"_s, u"Amín"_s, u"Latífa"_s, u"Habíb"_s,
      u"Nasím"_s, u"Karím"_s, u"Zarín"_s, u"old Tobias"_s, u"Mother Elena"_s, u"Miriam"_s,
      u"Samuel"_s}},
    {u"place"_s,
     {u"Tavíra"_s, u"Qalamír"_s, u"Ansíra"_s, u"Daravel"_s, u"Veloren"_s, u"Halvern"_s,
      u"the upper valley"_s, u"the river town"_s}},
    {u"saying"_s,
     {u"Be patient, for the seed does not hurry, and yet the field is green in its season."_s,
      u"Speak as though every word were a gift you could not take back."_s,
      u"Do not measure the night by its darkness, but by the stars it lets you see."_s,
      u"A kindness done in secret is a lamp lit in a room that only God can see."_s,
      u"If the road cannot be changed, let the walking be changed."_s,
      u"Thank God for the bread, and you will find that He has also given the salt."_s,
      u"We are all guests at one table; let no one sit at its far end alone."_s,
      u"Ask not that the hill be made lower, but that your steps upon it be kind."_s,
      u"A lamp does not ask who is in the room before it gives its light."_s,
      u"Consult with love, and the answer will be wiser than any one of you."_s,
      u"The door you open for a stranger is the door through which your own joy walks in."_s}},
};

// body() starts with one of these. A choice is made by index, so adding, removing or moving an
// entry changes the book that the fixed seed produces.
const QStringList kOpenings = {
    u"O friends of the heart! Hear a word about {virtue}."_s,
    u"Reflect, O wayfarer, upon the meaning of {virtue}."_s,
    u"Blessed is the soul that rises at dawn and remembers {image}."_s,
    u"This is a word for the one who is tired of the road."_s,
    u"Hear, O friends, what the wise of {place} have said of {virtue}."_s,
    u"O seeker! Turn your face toward {image}, and do not be afraid."_s,
    u"Come, let us sit together for a while and think about {virtue}."_s,
};

// Slot names here must be keys of kSlotWords once lowercased. The list must stay longer than the
// rest period in sentence(), or its search for an unused pattern could go round for ever; and a
// pattern may not use one slot more often than that slot has words, for the same reason in fill().
const QStringList kSentences = {
    u"{seeker} who walks in {virtue} will find {image} at the end of the road."_s,
    u"Let your heart be a lamp, and let {virtue} be its oil."_s,
    u"In the hour of {trial}, remember that {virtue} is the door through which {image} comes in."_s,
    u"Consider the tree that bends before the wind and is not broken; so is the soul that holds "
    "fast to {virtue}."_s,
    u"How often we look for {image} in distant places, when it is waiting in the quiet of our own "
    "hearts!"_s,
    u"Each hour of {trial} is a teacher, and {virtue} is its lesson."_s,
    u"O friends, do not let {trial} hide {image} from your eyes."_s,
    u"The heart that is rich in {virtue} does not ask what it will gain; it asks only how it may "
    "serve."_s,
    u"Little by little {seeker} learns that {virtue} and {virtue} are two lamps in one window."_s,
    u"Nothing offered in {virtue} is ever lost; in its season it comes back as a harvest no one "
    "expected."_s,
    u"Blessed is {seeker} whose days are woven of {virtue}, for such a life is itself a prayer."_s,
    u"When {trial} knocks at your door, receive it as a guest and ask what it has come to teach."_s,
    u"The world is loud, but {image} speaks in a low voice, and only a still heart can hear it."_s,
    u"{name} of {place} once said to the friends gathered for the evening reading: \"{saying}\""_s,
    u"It is told that when {name} was asked how to meet {trial}, the answer was short: "
    "\"{Virtue}.\""_s,
    u"The Bahá'í friends of {place} would end their meetings in silence, each carrying home a "
    "thought of {virtue}."_s,
    u"Do not wait for a perfect day to begin; {virtue} is learned on ordinary roads, in ordinary "
    "weather."_s,
    u"As the morning sun does not choose which fields to warm, so let your {virtue} reach friend "
    "and stranger alike."_s,
    u"We do not earn {image}; we only open the window and let it in."_s,
    u"Think of the potter's clay, which becomes a vessel only after it has known both the hand and "
    "the fire."_s,
    u"There are seasons when {seeker} sees nothing but {trial}, and yet beneath the snow the roots "
    "are drinking."_s,
    u"Ponder this, and do not hurry past it."_s,
    u"A single act of {virtue} can do more than a thousand fine words about it."_s,
    u"The soul's journey is long, but it is not walked alone."_s,
    u"If you would know the worth of {virtue}, look at the faces of those who have received it."_s,
    u"Let {image} be your compass when the stars are hidden."_s,
    u"Gather the small moments of {virtue} as one gathers kindling, and by evening there will be a "
    "fire to warm the house."_s,
    u"{seeker}'s prayer need not be long; it needs only to be true."_s,
    u"Do not say, \"I am too small for this work\"; the sparrow does not ask the sky for leave to "
    "fly."_s,
    u"{name} would sit beside anyone who was alone, and the friends said that {virtue} had found a "
    "home in that quiet company."_s,
    u"{name}, an old Bahá'í of {place}, used to say: \"{saying}\""_s,
    u"Those who have known {trial} are often the first to recognise it in another, and the "
    "gentlest to meet it."_s,
    u"The day will come when {trial} is only a memory, and what will remain is the {virtue} with "
    "which it was borne."_s,
    u"Be a friend to every soul, and let no one leave your door without a kind word."_s,
};

const QStringList kClosings = {
    u"May {image} be yours, today and every day."_s,
    u"May your heart become a garden where {virtue} grows."_s,
    u"Go now in peace, and carry {image} with you."_s,
    u"Remember this when the evening comes."_s,
    u"So let it be with you, dear friends, in every season of your life."_s,
};

// Works on its own copy of the text, so the shared word lists stay in lower case.
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Produces the text of the sections from one seeded generator. Each draw advances that generator,
// so the text depends on the whole sequence of calls before it: an extra draw anywhere changes
// what follows, and the same seed with the same calls gives the same text.
class SampleText
{
public:
    explicit SampleText(quint32 seed)
        : m_random(seed)
    {}

    // Draws a target length in QChar units for body(). The upper limit of bounded() is exclusive,
    // so a short section aims at 250 to 799, a middling one at 1500 to 6999 and a long one at
    // 10000 to 14999.
    int bodyLength()
    {
        // Mostly middling sections, with a few very short and a few very long ones.
        const int kind = m_random.bounded(100);
        if (kind < 12)
            return m_random.bounded(250, 800);
        // Kinds 12 to 87 land here, 76 of 100; the 12 from 88 to 99 fall through to the long
        // sections.
        if (kind < 88)
            return m_random.bounded(1500, 7000);
        return m_random.bounded(10000, 15000);
    }

    // Adds whole sentences until the text reaches the target, so the result usually runs somewhat
    // past it and is not cut in the middle of a sentence.
    QString body(int targetLength)
    {
        QString text = fill(pick(kOpenings));
        // The opening counts as the first sentence of its paragraph. With a draw of 2, the first
        // pass brings the count to 1 and adds a sentence after a space; the second brings it to 0
        // and starts a new paragraph, leaving two sentences in the first.
        int sentencesLeft = paragraphSentences();
        int paragraphs = 1;
        while (text.size() < targetLength) {
            if (--sentencesLeft == 0) {
                text += kParagraphBreak;
                // The sentence added just below is the first of the new paragraph, so the fresh
                // count includes it.
                sentencesLeft = paragraphSentences();
                ++paragraphs;
            } else {
                text += u' ';
            }
            text += sentence();
        }
        // A closing is considered from three paragraphs on and then added one time in three. The
        // order of the tests matters: for a shorter text no number is drawn, and drawing one would
        // shift all later text.
        if (paragraphs >= 3 && m_random.bounded(3) == 0)
            text += kParagraphBreak + fill(pick(kClosings));
        return text;
    }

private:
    // Gives 2 to 7. The lower limit must stay above 0, because body() decrements before it
    // compares with 0 and would miss a count that started there.
    int paragraphSentences() { return m_random.bounded(2, 8); }

    // Returns a reference into the list, so the list must outlive its use, as the constant lists
    // here do. It must not be empty, since at() needs a valid index.
    const QString &pick(const QStringList &list)
    {
        return list.at(m_random.bounded(int(list.size())));
    }

    QString sentence()
    {
        // A pattern waits a dozen sentences before it comes back, so that it does not read
        // like a litany.
        constexpr int kPatternRest = 12;
        int index = m_random.bounded(int(kSentences.size()));
        // A resting pattern is passed over by stepping to the next index, with a wrap at the end:
        // of the 34 patterns, 33 is followed by 0. At most 12 are resting at a time, so a free one
        // is found. The list carries over from one body to the next.
        while (m_recentPatterns.contains(index))
            index = (index + 1) % int(kSentences.size());
        m_recentPatterns.append(index);
        // The new index is already in the list, so it holds 13 for a moment and the oldest is
        // dropped; a pattern used now can return 13 sentences later.
        if (m_recentPatterns.size() > kPatternRest)
            m_recentPatterns.removeFirst();
        return fill(kSentences.at(index));
    }

    // Copies the pattern from left to right and puts a drawn word in place of each slot. The
    // search runs over the pattern and not over the result, so inserted words are not scanned for
    // slots themselves.
    QString fill(const QString &pattern)
    {
        QString text;
        QStringList used;
        qsizetype from = 0;
        for (qsizetype open = pattern.indexOf(u'{'); open >= 0;
             open = pattern.indexOf(u'{', from)) {
            const qsizetype close = pattern.indexOf(u'}', open);
            // In "Let {image} be your compass" the braces are at 4 and 10, so the slot is the 5
            // characters from 5 on, and copying resumes at 11. An opening brace must have its
            // closing one, and the name between them must not be empty, because front() is called
            // on it.
            const QString slot = pattern.mid(open + 1, close - open - 1);
            const bool capital = slot.front().isUpper();
            // On a const hash this operator returns a value, which the reference keeps alive for
            // the rest of the pass. A name without an entry would give an empty list, and the at()
            // calls below would have no valid index.
            const QStringList &words = kSlotWords[capital ? slot.toLower() : slot];
            // Two slots of one kind in a sentence get two different words.
            int index = m_random.bounded(int(words.size()));
            while (used.contains(words.at(index)))
                index = (index + 1) % int(words.size());
            // The word is noted before it is capitalised, so {Virtue} and {virtue} in one pattern
            // are recognised as the same word.
            used += words.at(index);
            text += pattern.mid(from, open - from);
            text += capital ? capitalized(words.at(index)) : words.at(index);
            from = close + 1;
        }
        // Adds the rest after the last slot, or the whole pattern when it has none. The capital is
        // for patterns that begin with a slot: "{seeker} who walks" becomes "The pilgrim who
        // walks".
        return capitalized(text + pattern.mid(from));
    }

    QRandomGenerator m_random;
    // Indexes into kSentences, oldest first.
    QList<int> m_recentPatterns;
};

// A body with its starting page; the position in the list stands for the section's number, less
// one.
struct SampleSection
{
    // Holds 0 until all lengths are known and sampleSections() makes its second pass.
    int page;
    QString body;
};

// Works in two passes, because a starting page depends on the total length of the text, which is
// known once all bodies are written.
QList<SampleSection> sampleSections()
{
    SampleText text(kSeed);
    QList<SampleSection> sections;
    qint64 totalBeforeLast = 0;
    for (int id = 1; id <= kSectionCount; ++id) {
        sections.append({0, text.body(text.bodyLength())});
        // The last body is left out of the total: where the last section starts depends on the
        // text before it.
        if (id < kSectionCount)
            totalBeforeLast += sections.last().body.size();
    }
    // Each section starts on the page its place in the running text falls on: short sections
    // share a page, long ones leave page numbers unused, and the last one starts by kLastPage.
    constexpr int kPageSpan = kLastPage - kFirstPage;
    // Rounded up, so that `before / perPage` cannot exceed kPageSpan, which is 343. With 686000
    // characters before the last section a page takes 2000, and that section starts on 3 + 343 =
    // 346; with 686001 a page takes 2001, and it starts on 345.
    const qint64 perPage = (totalBeforeLast + kPageSpan - 1) / kPageSpan;
    qint64 before = 0;
    for (SampleSection &section : sections) {
        // Uses the length before this section and adds its own afterwards, so the first section
        // gets kFirstPage.
        section.page = kFirstPage + int(before / perPage);
        before += section.body.size();
    }
    return sections;
}

} // namespace

// Pages come from the unscaled sample, so a section has the same page at any scale; the bodies
// alone grow.
bool writeSampleBook(const QString &path, int scale, QString *error)
{
    const QList<SampleSection> sample = sampleSections();
    QList<BookSection> sections;
    for (int id = 1; id <= kSectionCount; ++id) {
        const QString &body = sample.at(id - 1).body;
        // With a scale of 3 the body appears three times with two paragraph breaks between; with 1
        // the join returns it unchanged.
        QStringList copies(scale, body);
        sections.append(
            {id, sample.at(id - 1).page, romanNumeral(id), copies.join(kParagraphBreak), u""_s});
    }
    return writeBookFile(path, sections, error);
}
