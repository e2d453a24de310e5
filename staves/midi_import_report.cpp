// What a MIDI import tells the user.
#include <string>

#include "foundation/text_util.h"
#include "staves/midi_import.h"
#include "staves/score_object.h"

// Turns an import's result code and counters into the text shown to the user. Some results return
// at once with a fixed sentence or an empty string; the others gather one line for each counter or
// flag that is set, in a fixed order. Caption() looks at the sign of the result alone,
// independently of the text.
std::u16string sMidiImportReport::Message() const {
    std::string text;
    // The break goes before every line but the first, so the text neither starts nor ends with
    // one.
    auto line = [&text](const std::string &s) { text += (text.empty() ? "" : "\n") + s; };
    const std::string notes = std::to_string(notesRead) + (notesRead == 1 ? " note was read" : " notes were read");
    const bool damaged = bytesSkipped || bytesNotRead;
    switch (result) {
    case ScoreObject::kMidiNotMidi: return u"This is not a MIDI file.";
    case ScoreObject::kMidiNotRead:
        // A null readFailure adds neither the space nor the reason; a string must not be
        // constructed from a null pointer.
        return u"This MIDI file could not be read." + std::u16string(readFailure ? u" " : u"") +
               std::u16string(readFailure ? readFailure : u"");
    // Breaks instead of returning, so that the counters below can still add their lines, such as
    // bytes passed over.
    case ScoreObject::kMidiNoNotes: line("This MIDI file holds no notes."); break;
    case ScoreObject::kMidiCancelled: return std::u16string();
    default:
        if (result < 0) return u"This MIDI file could not be built into a score.";
        // The note count appears only beside lost bytes: with every counter zero and nameShortened
        // unset, the message stays empty.
        if (damaged) line(notes + ".");
        break;
    }
    if (bytesSkipped)
        line(std::to_string(bytesSkipped) + " bytes that are no MIDI events of a file were passed over.");
    if (bytesNotRead)
        line("The rest of " + std::to_string(tracksCut) + (tracksCut == 1 ? " track" : " tracks") + " (" +
             std::to_string(bytesNotRead) +
             " bytes, from a byte that is no MIDI event to the track's end) could not be read and was left out.");
    if (silentMeasures)
        line("The MIDI file is silent for more than " + std::to_string(silentMeasures) +
             " measures: the score ends there, and the rest of the file was left out.");
    if (notesMerged)
        line(std::to_string(notesMerged) + (notesMerged == 1 ? " note" : " notes") +
             " repeated a key closer than the chosen note value and sounded as one with the note before.");
    if (notesShortened)
        line(std::to_string(notesShortened) + (notesShortened == 1 ? " note" : " notes") +
             " held on where another note starts on the same line or space " +
             (notesShortened == 1 ? "was" : "were") + " shortened to end there.");
    if (notesTupletChanged)
        line(std::to_string(notesTupletChanged) + (notesTupletChanged == 1 ? " note" : " notes") +
             " in triplet time could not keep the length played: " + (notesTupletChanged == 1 ? "it takes" : "they take") +
             " the value of a triplet note.");
    // drumNotesJoined is told only within this sentence, so the full stop waits until its optional
    // clause is added.
    if (drumKeysOutside) {
        std::string drums = std::to_string(drumKeysOutside) +
                            " notes of the percussion channel play keys outside the drum keys 35 to 81: their part "
                            "plays them on the nearest of those keys";
        if (drumNotesJoined)
            drums += ", where " + std::to_string(drumNotesJoined) +
                     " of them start together with a note of that key and sound as one with it";
        line(drums + ".");
    }
    if (nameShortened) line("A track name longer than 64 characters was shortened to name its part.");
    return FromUtf8(text);
}

const char16_t *sMidiImportReport::Caption() const { return result < 0 ? u"File Error!" : u"MIDI Import"; }
