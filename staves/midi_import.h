// Opening a Standard MIDI File as a score, in two steps: the file is read
// and its tracks scanned (cMidiImport), which gives what "MIDI Resolution"
// proposes; then, with the user's answer, the score is built and the import
// reports what it did (sMidiImportReport).  The import itself asks nothing
// and shows nothing: the score window puts the question and shows the
// report's message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base_defs.h"

class ScoreObject;

// The answer to "MIDI Resolution".
struct sMidiAnswer {
    int32_t resolution = 0;  // the shortest value: 0 quarter .. 4 sixty-fourth
    bool split = false;      // wide keyboard parts get a treble and a bass staff
    bool cancelled = false;
};

// What an import read, built and left out.
struct sMidiImportReport {
    // 0, or why the score stayed empty (ScoreObject::kMidi...).
    tStatus result = RC_OK;
    // The reader's reason when the file could not be read.
    const char16_t *readFailure = nullptr;
    uint32_t notesRead = 0;
    uint32_t staffs = 0;
    // Notes made one with another of their key: exact twins, and repeats
    // closer than the chosen value with no free step before the key's next
    // note.
    uint32_t notesMerged = 0;
    // Notes held on where another note starts on their line or space: a
    // staff cannot hold both at one height, and they end there.
    uint32_t notesShortened = 0;
    // Notes in triplet time whose tuplet's values are longer or shorter
    // than they were played by more than a step of the grid (staccato
    // notes in a triplet, whose tuplet holds no rest among its notes).
    uint32_t notesTupletChanged = 0;
    // Notes of the percussion channel on keys outside the drum keys, and
    // those of them that start with a note of the key they are played on.
    uint32_t drumKeysOutside = 0;
    uint32_t drumNotesJoined = 0;
    // The silent measures after which the import stopped (0: it did not).
    uint32_t silentMeasures = 0;
    bool nameShortened = false;
    // Bytes of the tracks passed over (system messages that have no place
    // in a file) and bytes not read (from a byte that decodes to nothing to
    // the end of its track), and the tracks cut short so.
    uint32_t bytesSkipped = 0;
    uint32_t bytesNotRead = 0;
    uint32_t tracksCut = 0;

    // What the user is told: empty when the import has nothing to say (a
    // plain import, or a cancelled one).
    std::u16string Message() const;
    // "File Error!" when nothing was built, else "MIDI Import".
    const char16_t *Caption() const;
};

// A MIDI file read and scanned, waiting for the answer to its question.
class cMidiImport {
public:
    // Reads the file and scans its tracks; a file that is not one, cannot
    // be read or holds no note is kept as such for the report.
    explicit cMidiImport(const char16_t *path);
    ~cMidiImport();
    cMidiImport(const cMidiImport &) = delete;
    cMidiImport &operator=(const cMidiImport &) = delete;

    // Whether a path is opened as a MIDI file: its bytes begin as one, or
    // its name says it is one.
    static bool IsMidiPath(const char16_t *path);

    // Whether the question is to be asked: the file holds notes.
    bool HasMusic() const;
    // The finest value the file needs (at most a thirty-second), and
    // splitting wherever a part can be split.
    sMidiAnswer Proposal() const;
    // Whether any part is a wide keyboard part.
    bool CanSplit() const;

    struct sScan;
    sScan &Scan() { return *scan; }

private:
    std::unique_ptr<sScan> scan;
};
