// Beams: a two-ended symbol whose begin holds the first note of a run of
// short notes and draws the beam lines and the stems of every note it
// joins; each later note is held by an end link that draws nothing.  The
// tuplets build on both (tuplets.h).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "notation/symbol_class_template.h"
#include "notation/two_ended.h"

namespace group_building {
struct sLetterSide;
}

// The class data of beams, shared by every beam and tuplet.
extern int16_t gBeamThickness;  // the width of a beam line and its distance from the stem end
extern int16_t gBeamGap;        // between two beam lines
extern int16_t gBeamMinWidth;   // the narrowest a beam becomes

// The beam line runs from (x, y) to (x + width - 1, y + height); the lines
// are drawn at up to five levels from it towards the heads, level 4 (every
// note) nearest the beam line.
PELMORA_SYMBOL_CLASS_BODY(cBeam, cMusicBase::kBeamTypeId, cDblEnd) {  // 32
public:
    static constexpr int16_t kDefaultThickness = 3;
    static constexpr int16_t kDefaultGap = 3;
    static constexpr int16_t kDefaultMinWidth = 5;
    // Files older than this drew beams a little wider.
    static constexpr uint32_t kVersionMinWidth5 = 0x2080600;
    static constexpr int16_t kOldMinWidth = 6;
    // A note alone at a level gets a short line of this length.
    static constexpr int32_t kStubLength = 6;
    static constexpr int32_t kLevels = 5;

    // One line of the beam at a level (0 the shortest notes, 4 all).
    struct sLine {
        int32_t level, x0, y0, x1, y1;
        bool operator==(const sLine &) const = default;
    };
    // A stem drawn from the note to the beam.
    struct sStem {
        cMusicBase *holder;  // the beam or the link that holds the note
        int32_t toY;
    };
    // What the drawing draws, and how far its lines reach beyond the beam
    // line (below: 0 or more; above: 0 or less).
    struct sShape {
        std::vector<sLine> lines;
        std::vector<sStem> stems;
        int32_t extentBelow = 0;
        int32_t extentAbove = 0;
    };

    // Flat, unit, as wide as the class allows, until its first note.
    cBeam();

    // The beam line's y at x.
    virtual int32_t GetBeamYAt(int32_t px);
    // Where a note's stem ends under the beam: its own stem end moved
    // towards the beam by the room its extra lines take.
    virtual int32_t GetStemEndY(cMusicBase *note);

    // The lines and stems of the beam as it stands; pure, no device.
    sShape Shape();
    // Lays the line from the first note's stem end to the last one's,
    // keeping the first end's distance from its stem, then moves it
    // outwards until no stem of the first note's direction ends short of
    // its own length.
    void LayOnStems();

    int32_t ResetClassData() override;
    int16_t GetClassDataSize() override { return 6; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;
    // Sets the class data; values no beam can be drawn with give the
    // defaults.  Answers whether they were taken as given.
    static bool SetClassValues(int32_t thickness, int32_t gap, int32_t minWidth);

    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    uint16_t CountMember(const cPObjBase *obj, uint32_t flags) override;
    tStatus CheckNotEmpty() override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    bool InsertChild(cPObjPoint *child) override;
    bool Recalculate() override;
    void MoveInMode(int32_t dx, int32_t dy, uint32_t mode) override;
    using cDblEnd::HitTest;
    int32_t HitTest(int32_t px, int32_t py) override;
    int32_t GetTop() override;
    int32_t GetBottom() override;
    void CopyFrom(const cPObjBase &other) override;
    cPObjPoint *Draw() override;
    void DrawGroupParts() override {}
    int32_t AutoArrange() override;
    // A drag that gave the beam further notes (the tool's, or its far end
    // pulled over more) leaves its line on their stems: the far end was
    // aimed at a head.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    cPObjPoint *EndDrag() override;
    int32_t GetMinWidth() override { return gBeamMinWidth; }

    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnSetStem(sCmdStem *record) override;
    // The stem command's direction for kStemsByPosition: all down when the
    // note furthest from the staff's middle line stands above it or on it,
    // all up when below; kStemsByPosition itself off a staff.
    int32_t DirectionByPosition();
    static constexpr int32_t kStemsAllUp = 0;
    static constexpr int32_t kStemsAllDown = 2;
    tStatus OnExport(sCmdExport *record) override;
    // A beam the beam builder made points its stems by position and lies on
    // them; false when it cannot lie so and keep its notes' steps.
    bool SettleAsBuilt() override;
    // Whether the beam's first note or a link stands past a note of its
    // column as group_building::CarriesLetterAcross says: the beam and its
    // links sort at the beam's line, which lies beyond the heads.
    bool CarriesLetterAcross();
    // The notes of the columns of the beam's first note and links that
    // share a letter with the note there, one of the two signed, each with
    // its side of the beam or the link (group_building::LetterSides).
    std::vector<group_building::sLetterSide> LetterSides();
    // Whether the walk times every note as its own step: no note but the
    // last has its head beyond the line or is too long to set the pace.
    bool HoldsNoteSteps();
    // The step the walk takes for each note (HoldsNoteSteps: each its own).
    std::vector<int32_t> WalkSteps();
    // Lays the line level where the walk takes these steps again, when the
    // line laid by the first note's stem changed them.
    void KeepWalkSteps(const std::vector<int32_t> &steps);
    // The other beams that hold a far note of a tie begun under this one:
    // turning this beam's stems turns that note's too.
    std::vector<cBeam *> BeamsTurnedWith();
    // The chords outside the beam whose members all point one way and one
    // of which is a far note of a tie begun under the beam: turning this
    // beam's stems turns that member alone, and then the chord whole.
    std::vector<cPObjOwnBase *> ChordsTurnedWith();

    int32_t GetExtentBelow() const { return extentBelow; }
    int32_t GetExtentAbove() const { return extentAbove; }

    // The note the beam holds at an index: 0 its own, i the note of link
    // i - 1; null past the end.
    cMusicBase *NoteAt(uint16_t index);
    // The holder of that note (the beam itself or the link).
    cMusicBase *HolderAt(uint16_t index);
    uint16_t NoteCount();

protected:
    // What the far-end drag may add: a note (a tuplet also takes rests and
    // its own kind).
    virtual bool TakesAtFarEnd(cPObjPoint *obj);

private:
    // The far-end drag over a note that is not yet a member adds it.
    void TakeNoteAtFarEnd();
    // Whether each note's stem points up, in note order.
    std::vector<bool> StemsUp();
    // Turns the notes whose stems no longer point as they did back, with
    // the stem command's direction they were turned by (1 reversed them).
    void TurnStemsBack(const std::vector<bool> &wasUp, int32_t turnedBy);
    // The links of the ties begun at the beam's notes, down the units that
    // hold each note and at every member of a chord: turning the note turns
    // the links' notes with it.
    std::vector<cDblEndLink *> LinksOfTiesBegunHere();
    // Whether the note of each of those links points its stem up.
    std::vector<std::pair<cDblEndLink *, bool>> TiedOnStemsUp();
    // Sets the stems of the links' notes that no longer point as they did
    // back up or down.
    void TurnTiedOnBack(const std::vector<std::pair<cDblEndLink *, bool>> &wasUp);

    int32_t extentBelow;
    int32_t extentAbove;
    // While the stem command turns the notes: the beam turns after them.
    bool turningNotes = false;
    // The notes the beam held when the drag began.
    uint16_t notesAtDrag = 0;
};

// The end link of a beam: holds one later note and draws nothing.  Symbols
// attached to its note go to the note's outer unit of notes and ornaments,
// short of a tie.
PELMORA_SYMBOL_CLASS_BODY(cBeamEnd, cMusicBase::kBeamEndTypeId, cDblEndLink) {  // 40
public:
    cPObjPoint *Draw() override { return this; }
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    tStatus OnExport(sCmdExport *record) override;
};

// Whether a note can stand under a beam: a note of a duration between 0 and
// a whole, not already beamed, other than the one asked for.
bool TakesBeamNote(cPObjBase *obj, const cPObjPoint *own, int16_t askedAs);
