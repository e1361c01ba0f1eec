/*
 * Expands an arrangement's looping text patterns and one-off cues into the timed notes of a Score.
 * expand runs one PartWriter per part, in order; each parses its chords and melody up front, then
 * walks the part in sixteenths and appends notes to the shared score. The last pad voicing is
 * handed from part to part so that voices move smoothly across the joins. Cues come after all the
 * parts, because each asks the writer of its part for the chord at its beat. The writers hold
 * references to their part and to the score, so both must outlive them.
 */
#include "Arrangement.h"

#include "Chord.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorna::music {

namespace {

constexpr double step = 0.25;  // a sixteenth note, in beats
constexpr double beatsPerBar = 4.0;
constexpr int barsPerPhrase = 4;
// Besides the arpeggio, this also lifts the lead, the stabs and the lead layer of the final chord.
constexpr float arpOctave = 12.0f;
// Risers and rolls stop a sixteenth before the beat they lead to: the moment of silence makes
// the hit land harder.
constexpr double breath = 0.25;

std::string describe(const Part& part)
{
    std::ostringstream text;
    text << "part at beats " << part.from << "-" << part.to;
    return text.str();
}

// Returns at least one chord or throws, which chordAt and write rely on when they take an index
// modulo the chord count.
std::vector<Chord> parseChords(const Part& part)
{
    std::vector<Chord> chords;
    std::istringstream names(part.chords);
    std::string name;
    while (names >> name) {
        try {
            chords.push_back(Chord::parse(name).transposed(part.transpose));
        } catch (const std::invalid_argument& error) {
            // Chord::parse knows only the name, so the error is thrown again with the part's beats
            // in front.
            throw std::invalid_argument(describe(part) + ": " + error.what());
        }
    }
    if (chords.empty()) {
        throw std::invalid_argument(describe(part) + ": no chords");
    }
    return chords;
}

struct MelodyNote {
    int step;    // sixteenth within the loop
    int length;  // sixteenths
    float note;  // MIDI
    bool accented;
};

struct Melody {
    std::vector<MelodyNote> notes;
    // Rests count too, so this can reach past the end of the last note; 0 means the part has no
    // melody.
    int steps = 0;  // length of the loop
};

// Turns a letter, an optional accidental and one octave digit into a MIDI number, then adds the
// part's transposition. Untransposed, "F#4" gives 12 * (4 + 1) + 5 + 1 = 66 and "Bb4" gives 60 +
// 11 - 1 = 70.
float parsePitch(const Part& part, std::string_view pitch)
{
    const auto fail = [&]() {
        return std::invalid_argument(describe(part) + ": unreadable melody note \"" + std::string(pitch) + "\"");
    };
    static constexpr std::string_view letters = "CDEFGAB";
    static constexpr int letterPitch[] = {0, 2, 4, 5, 7, 9, 11};
    if (pitch.size() < 2 || letters.find(pitch[0]) == std::string_view::npos) {
        throw fail();
    }
    int semitone = letterPitch[letters.find(pitch[0])];
    std::size_t at = 1;
    if (pitch[at] == '#' || pitch[at] == 'b') {
        semitone += pitch[at] == '#' ? 1 : -1;
        ++at;
    }
    // The length is compared first: for "Eb" the accidental has moved `at` to the end of the text,
    // and the test fails before pitch[at] is read. The same comparison rejects anything after the
    // octave digit.
    if (at + 1 != pitch.size() || pitch[at] < '0' || pitch[at] > '8') {
        throw fail();
    }
    return static_cast<float>(12 * (pitch[at] - '0' + 1) + semitone + part.transpose);
}

// Places each note at the sum of the lengths before it. "E5:2 _:2 >G5:4" gives E5 at step 0, an
// accented G5 at step 4 and a loop of 8 steps.
Melody parseMelody(const Part& part)
{
    Melody melody;
    std::istringstream tokens(part.melody);
    std::string token;
    while (tokens >> token) {
        std::string_view text = token;
        const bool accented = text.starts_with('>');
        if (accented) {
            text.remove_prefix(1);
        }
        const std::size_t colon = text.find(':');
        int length = 0;
        if (colon != std::string_view::npos) {
            try {
                length = std::stoi(std::string(text.substr(colon + 1)));
            } catch (const std::exception&) {
                // A length that cannot be read becomes 0, so it is reported by the same check as a
                // missing, zero or negative one.
                length = 0;
            }
        }
        if (colon == std::string_view::npos || length <= 0) {
            throw std::invalid_argument(describe(part) + ": melody token \"" + token + "\" needs a length");
        }
        const std::string_view pitch = text.substr(0, colon);
        if (pitch != "_") {
            melody.notes.push_back({melody.steps, length, parsePitch(part, pitch), accented});
        }
        melody.steps += length;
    }
    return melody;
}

// Expands one part; keeps the state that cues need to find the harmony at a beat.
class PartWriter {
public:
    PartWriter(const Part& part, Score& score)
        : part_(part), chords_(parseChords(part)), melody_(parseMelody(part)), score_(score)
    {
        // Written as a negation so that NaN is refused as well. chordAt, voicingAt and write
        // divide by this value.
        if (!(part.beatsPerChord > 0.0)) {
            throw std::invalid_argument(describe(part) + ": beats per chord must be positive");
        }
    }

    // Chords cycle for as long as beats are asked for, even past the end of the part, which a late
    // cue may do. `beat` must not lie before the part's start.
    const Chord& chordAt(double beat) const
    {
        // The small addition keeps a beat that rounding left just short of a chord change from
        // picking the chord before. With 4 beats per chord, 8 beats into the part is change 2,
        // which is the first chord again when there are two.
        const auto change = static_cast<std::size_t>(std::floor((beat - part_.from) / part_.beatsPerChord + 1e-9));
        return chords_[change % chords_.size()];
    }

    // A straight ramp over the part: from 0.4 to 0.8 across 16 beats, beat 4 of the part gets 0.5.
    // A part without length stays at brightFrom.
    float brightnessAt(double beat) const
    {
        const double span = part_.to - part_.from;
        const double t = span > 0.0 ? (beat - part_.from) / span : 0.0;
        return part_.brightFrom + static_cast<float>(t) * (part_.brightTo - part_.brightFrom);
    }

    // The pad voicing sounding at `beat`: each chord voiced close to the one before it.
    const std::vector<float>& voicingAt(double beat) const
    {
        const auto change = static_cast<std::size_t>(std::floor((beat - part_.from) / part_.beatsPerChord + 1e-9));
        // Needs write to have filled voicings_. The index is clamped, not cycled, because the list
        // has an entry for each chord change in the part: the same chord can be voiced differently
        // when it returns.
        return voicings_.at(std::min(change, voicings_.size() - 1));
    }

    // `previous` is the pad voicing the part before this one ended on, so voices move across parts too.
    void write(std::vector<float>& previous)
    {
        // Rounds up so that a chord cut off by the part's end counts: 10 beats at 4 per chord make
        // 3 changes. The small subtraction stops rounding noise from adding one more.
        const auto changes = static_cast<std::size_t>(std::ceil((part_.to - part_.from) / part_.beatsPerChord - 1e-9));
        // All voicings must exist before the step loop, since pads and stabs look them up there.
        // Even a part without length gets one.
        for (std::size_t i = 0; i < std::max<std::size_t>(changes, 1); ++i) {
            voicings_.push_back(chords_[i % chords_.size()].voicingNear(previous));
            previous = voicings_.back();
        }
        const auto steps = static_cast<int>(std::llround((part_.to - part_.from) / step));
        for (int k = 0; k < steps; ++k) {
            // Computed from k instead of summed up, so errors do not build up over a long part.
            const double beat = part_.from + k * step;
            // Without an accent map this is 1, which leaves bass, arp and hats at their own level.
            const float accent = velocityOf(part_.accents, k, 1.0f);
            drum(part_.kick, k, beat, Instrument::Kick, 0.0f, 0.25, part_.drive);
            drum(part_.snare, k, beat, Instrument::Snare, 0.0f, 0.25, 1.0f);
            // Bars are counted from the part's start, so the fill sounds in bars 3, 7 and so on,
            // counting from 0. It is added to the snare pattern and does not replace it.
            if (static_cast<int>((beat - part_.from) / beatsPerBar) % barsPerPhrase == barsPerPhrase - 1) {
                drum(part_.fill, k, beat, Instrument::Snare, 0.0f, 0.25, 1.0f);
            }
            drum(part_.clap, k, beat, Instrument::Clap, 0.0f, 0.25, part_.drive);
            drum(part_.hat, k, beat, Instrument::ClosedHat, 0.3f, 0.2, part_.hats * accent);
            drum(part_.openHat, k, beat, Instrument::OpenHat, -0.25f, 0.45, part_.hats * accent);
            melodic(part_.bass, k, Instrument::Bass, 0.0f, 0.9f * accent * part_.drive);
            melodic(part_.arp, k, Instrument::Pluck, (k % 2 == 0) ? -0.4f : 0.4f, 0.55f * accent);
            melodic(part_.lead, k, Instrument::Lead, 0.0f, 0.75f);
            stab(k, beat);
            melodyAt(k, beat);
            const double intoChord = std::fmod(beat - part_.from, part_.beatsPerChord);
            // fmod can land just below a full chord length when the beat is really on the change,
            // so both ends of the range count as a chord start.
            if (part_.pad > 0.0f && (intoChord < 1e-9 || part_.beatsPerChord - intoChord < 1e-9)) {
                pads(beat);
            }
        }
    }

private:
    // The pattern must not be empty, as the modulo would divide by zero; the callers check that
    // first.
    static char at(std::string_view pattern, int k) { return pattern[static_cast<std::size_t>(k) % pattern.size()]; }

    // Velocity of a drum-style step; `rest` for '.', and `whenEmpty` when there is no pattern.
    float velocityOf(std::string_view pattern, int k, float whenEmpty, float rest = 0.5f) const
    {
        if (pattern.empty()) {
            return whenEmpty;
        }
        switch (at(pattern, k)) {
        case 'X': return 1.0f;
        case 'x': return 0.8f;
        case 'o': return 0.45f;
        case '.': return rest;
        default:
            throw std::invalid_argument(describe(part_) + ": unknown drum step '" + at(pattern, k) + "' in \"" +
                                        std::string(pattern) + "\"");
        }
    }

    void drum(std::string_view pattern, int k, double beat, Instrument instrument, float pan, double length,
              float scale)
    {
        // Both fallbacks are 0 here, so a rest or a missing pattern writes no note, whereas in the
        // accent map '.' means half velocity.
        const float velocity = velocityOf(pattern, k, 0.0f, 0.0f);
        if (velocity > 0.0f) {
            score_.notes.push_back({beat, length, instrument, 0.0f, velocity * scale, brightnessAt(beat), pan});
        }
    }

    void pads(double beat)
    {
        // A chord that the part's end interrupts is shortened, so its pad does not ring into the
        // next part.
        const double length = std::min(part_.beatsPerChord, part_.to - beat);
        const std::vector<float>& voicing = voicingAt(beat);
        const float bright = brightnessAt(beat);
        for (float note : voicing) {
            score_.notes.push_back({beat, length, Instrument::Pad, note, part_.pad, bright, 0.0f, part_.wobble});
        }
        if (part_.widePads) {
            // The top two voices an octave up at the edges of the field: the peaks open out.
            const std::size_t n = voicing.size();
            score_.notes.push_back({beat, length, Instrument::Pad, voicing[n - 1] + 12.0f, 0.6f * part_.pad, bright,
                                    -0.85f, part_.wobble});
            score_.notes.push_back(
                {beat, length, Instrument::Pad, voicing[n - 2] + 12.0f, 0.6f * part_.pad, bright, 0.85f, part_.wobble});
        }
    }

    void stab(int k, double beat)
    {
        const float velocity = velocityOf(part_.stabs, k, 0.0f, 0.0f);
        if (velocity > 0.0f) {
            // Uses the pad's voicing even when the part's pad level is 0, so stabs follow the same
            // voice movement.
            for (float note : voicingAt(beat)) {
                score_.notes.push_back({beat, 0.2, Instrument::Stab, note + arpOctave, 0.55f * velocity, 0.5f, 0.0f});
            }
        }
    }

    void melodyAt(int k, double beat)
    {
        if (melody_.steps == 0) {
            return;
        }
        const int position = k % melody_.steps;
        for (const MelodyNote& note : melody_.notes) {
            if (note.step != position) {
                continue;
            }
            // Steps left in the part, at least 1 here; a longer note is cut to this so that it
            // ends with the part.
            const int remaining = static_cast<int>(std::llround((part_.to - beat) / step));
            // The gap goes by the written length: a one-step note lasts 0.19 beats, a four-step
            // note 0.98, and a four-step note cut to one step 0.23.
            const double length = std::min(note.length, remaining) * step - (note.length == 1 ? 0.06 : 0.02);
            const float velocity = note.accented ? 0.95f : 0.75f;
            const float bright = brightnessAt(beat);
            score_.notes.push_back({beat, length, Instrument::Lead, note.note, velocity, bright, 0.0f});
            if (part_.doubledLead) {
                score_.notes.push_back(
                    {beat, length, Instrument::Lead, note.note + 12.0f, 0.5f * velocity, bright, 0.0f});
            }
        }
    }

    // A note starts on a pitch character and lasts one step plus every '-' that follows.
    void melodic(std::string_view pattern, int k, Instrument instrument, float pan, float velocity)
    {
        if (pattern.empty()) {
            return;
        }
        const char symbol = at(pattern, k);
        if (symbol == '.' || symbol == '-') {
            return;
        }
        const double beat = part_.from + k * step;
        const Chord& chord = chordAt(beat);
        float note = 0.0f;
        if (instrument == Instrument::Bass) {
            switch (symbol) {
            case 'r':
                note = chord.bassRoot();
                break;
            case 'o':
                note = chord.bassRoot() + 12.0f;
                break;
            case 'f':
                note = chord.bassRoot() + 7.0f;
                break;
            default:
                throw std::invalid_argument(describe(part_) + ": unknown bass step '" + symbol + "'");
            }
        } else if (symbol >= '0' && symbol <= '9') {
            note = chord.tone(symbol - '0') + arpOctave;
        } else {
            throw std::invalid_argument(describe(part_) + ": unknown melody step '" + symbol + "'");
        }
        int held = 1;
        const int end = static_cast<int>(std::llround((part_.to - part_.from) / step));
        // The lookup wraps around the pattern, so '-' at its beginning prolongs a note from the
        // end of the previous round, but never beyond the part. "r--." holds for 3 steps, which
        // makes 0.73 beats.
        while (k + held < end && at(pattern, k + held) == '-') {
            ++held;
        }
        // Short notes leave a gap so repeated notes articulate; held ones join the next one.
        const double length = held * step - (held == 1 ? 0.06 : 0.02);
        // The filter swing is for bass and arp; the lead stays steady.
        const float wobble = instrument == Instrument::Lead ? 0.0f : part_.wobble;
        score_.notes.push_back({beat, length, instrument, note, velocity, brightnessAt(beat), pan, wobble});
        if (instrument == Instrument::Lead && part_.doubledLead) {
            score_.notes.push_back({beat, length, instrument, note + 12.0f, 0.5f * velocity, brightnessAt(beat), pan});
        }
    }

    const Part& part_;
    std::vector<Chord> chords_;
    Melody melody_;
    // One entry per chord change, in order, filled by write.
    std::vector<std::vector<float>> voicings_;
    Score& score_;
};

// Takes the chord's own voicing, not the voice-led one that the stabs of the part patterns use.
void writeStab(Score& score, const Chord& chord, double beat, double length, float level, float brightness)
{
    for (float note : chord.voicing()) {
        score.notes.push_back({beat, length, Instrument::Stab, note + arpOctave, level, brightness, 0.0f});
    }
}

// `level` scales the velocities of each kind that writes notes. `length` matters only to the
// risers, the roll, the silence and the final chord; the other kinds have fixed durations.
void writeCue(Score& score, const Cue& cue, const PartWriter& harmony)
{
    const Chord& chord = harmony.chordAt(cue.beat);
    const float level = cue.level;
    switch (cue.kind) {
    case Cue::Kind::Hit:
        score.notes.push_back({cue.beat, 2.0, Instrument::Crash, 0.0f, 0.9f * level, 0.8f, 0.0f});
        score.notes.push_back({cue.beat, 1.0, Instrument::Boom, 0.0f, level, 0.5f, 0.0f});
        writeStab(score, chord, cue.beat, 0.5, 0.9f * level, 0.9f);
        break;
    case Cue::Kind::Accent:
        score.notes.push_back({cue.beat, 1.0, Instrument::Crash, 0.0f, 0.5f * level, 0.2f, 0.0f});
        score.notes.push_back({cue.beat, 0.25, Instrument::Clap, 0.0f, level, 0.5f, 0.0f});
        score.notes.push_back({cue.beat, 0.25, Instrument::Snare, 0.0f, 0.9f * level, 0.8f, 0.0f});
        score.notes.push_back({cue.beat, 1.0, Instrument::Boom, 0.0f, 0.6f * level, 0.5f, 0.0f});
        writeStab(score, chord, cue.beat, 0.35, level, 0.8f);
        break;
    case Cue::Kind::Stutter:
        score.notes.push_back({cue.beat, 0.2, Instrument::Snare, 0.0f, level, 0.7f, 0.0f});
        // Louder stutters are also brighter: level 0.5 gives brightness 0.8, level 1 gives 1.0.
        writeStab(score, chord, cue.beat, 0.12, 0.8f * level, 0.6f + 0.4f * level);
        break;
    case Cue::Kind::Swell:
        // The cue's beat is where the swell lands, so the riser begins two beats earlier: for a
        // cue at beat 32 it sounds from 30 to 31.75.
        score.notes.push_back({cue.beat - 2.0, 2.0 - breath, Instrument::Riser, 60.0f, 0.8f * level, 1.0f, 0.0f});
        score.notes.push_back({cue.beat, 2.0, Instrument::Crash, 0.0f, level, 0.9f, 0.0f});
        score.notes.push_back({cue.beat, 1.0, Instrument::Boom, 0.0f, level, 0.5f, 0.0f});
        break;
    case Cue::Kind::Riser:
        score.notes.push_back({cue.beat, cue.length - breath, Instrument::Riser, 55.0f, level, 1.0f, 0.0f});
        break;
    case Cue::Kind::PitchRiser:
        for (float note : chord.voicing()) {
            score.notes.push_back({cue.beat, cue.length - breath, Instrument::Sweep, note - 12.0f, level, 0.2f, 0.0f});
        }
        break;
    case Cue::Kind::Roll: {
        // Eighths for the first half, sixteenths for the rest, swelling towards the end.
        const double half = cue.beat + cue.length / 2.0;
        // Over 4 beats this plays at 0, 0.5, 1 and 1.5, then each quarter beat from 2 to 3.5. The
        // small margin keeps rounding from letting a hit into the silence before the landing.
        for (double beat = cue.beat; beat < cue.beat + cue.length - breath - 1e-9; beat += beat < half ? 0.5 : 0.25) {
            const auto progress = static_cast<float>((beat - cue.beat) / cue.length);
            // Grows from a quarter of the level; in the 4-beat roll the last hit, at progress
            // 0.875, reaches about 0.91 of it.
            const float velocity = level * (0.25f + 0.75f * progress);
            score.notes.push_back({beat, 0.2, Instrument::Snare, 0.0f, velocity, 0.3f + 0.7f * progress, 0.0f});
        }
        break;
    }
    case Cue::Kind::Silence:
        // Silence is stored as a span of beats and not as a note; the notes already written there
        // stay in the score.
        score.silences.push_back({cue.beat, cue.beat + cue.length});
        break;
    case Cue::Kind::FinalChord:
        for (float note : chord.voicing()) {
            score.notes.push_back({cue.beat, cue.length, Instrument::Pad, note, level, 0.6f, 0.0f});
            score.notes.push_back({cue.beat, cue.length, Instrument::Lead, note + arpOctave, 0.5f * level, 0.4f, 0.0f});
        }
        score.notes.push_back({cue.beat, cue.length, Instrument::Bass, chord.bassRoot(), 0.8f * level, 0.3f, 0.0f});
        score.notes.push_back({cue.beat, 2.0, Instrument::Crash, 0.0f, 0.6f * level, 0.5f, 0.0f});
        score.notes.push_back({cue.beat, 1.0, Instrument::Boom, 0.0f, 0.8f * level, 0.5f, 0.0f});
        break;
    }
}

}  // namespace

// Throws std::invalid_argument also for a cue that lies before the first part. The score's length
// is taken as given, not worked out from the notes.
Score expand(const Arrangement& arrangement)
{
    Score score;
    score.lengthBeats = arrangement.lengthBeats;
    std::vector<PartWriter> writers;
    writers.reserve(arrangement.parts.size());
    // Empty for the first part, which has no voicing before it to stay close to.
    std::vector<float> voicing;
    for (const Part& part : arrangement.parts) {
        writers.emplace_back(part, score).write(voicing);
    }
    for (const Cue& cue : arrangement.cues) {
        // The harmony of a cue is that of the part it falls in (or the last part before it).
        const PartWriter* harmony = nullptr;
        // Keeps the last part that starts at or before the cue, which relies on the parts being in
        // time order. With parts at 0, 16 and 32, a cue at 20 takes its chord from the second.
        for (std::size_t i = 0; i < arrangement.parts.size(); ++i) {
            if (arrangement.parts[i].from <= cue.beat) {
                harmony = &writers[i];
            }
        }
        if (harmony == nullptr) {
            std::ostringstream text;
            text << "cue at beat " << cue.beat << " comes before the first part";
            throw std::invalid_argument(text.str());
        }
        writeCue(score, cue, *harmony);
    }
    return score;
}

}  // namespace vorna::music
