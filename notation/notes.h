// Notes and note glyphs: the notes of each value with their stem down and
// up, the heads and flags they are drawn from, the music-font note and the
// grace-note head.  What notes do on the score is in notes.cpp.
#pragma once

#include <cstdint>

#include "notation/glyph_symbols.h"
#include "notation/staff_services.h"
#include "notation/symbol_class_template.h"

// A note or note glyph: the class ids of its head and flag pictures and its
// stem, downward from the head (negative: up; 0: none).  What notes do on
// the score is in notes.cpp.
class MusicBitMapNote : public MusicBitMap {
public:
    explicit MusicBitMapNote(int16_t head = 0, int16_t flag = 0) : headGlyph(head), flagGlyph(flag) {}

    int16_t GetHeadGlyph() const { return headGlyph; }
    // Answers the previous head.
    int16_t SetHeadGlyph(int16_t head) {
        const int16_t previous = headGlyph;
        headGlyph = head;
        return previous;
    }
    int16_t GetFlagGlyph() const { return flagGlyph; }
    void SetFlagGlyph(int16_t flag) { flagGlyph = flag; }
    int32_t GetStemLength() const { return stemLength; }
    // The stem as drawn with its flag: a flag hangs back up a stem that
    // points down, on the head's side of it, so that stem is drawn long
    // enough for the flag to end short of the head.  Beamed notes draw no
    // flag and end at the beam.
    int32_t FlaggedStemLength();
    static constexpr int32_t kFlagHeadGap = 1;
    // The longest stem a note draws, either way: a page is about 1100
    // units high.  A file asking for more gets this.
    static constexpr int32_t kLongestStem = 1000;
    void SetStemLength(int32_t length) { stemLength = length; }
    // What a new note of a class takes from the class's prototype.
    void CopyNoteFields(const MusicBitMapNote &from) {
        headGlyph = from.headGlyph;
        flagGlyph = from.flagGlyph;
        stemLength = from.stemLength;
    }
    // The head a note of the class gets for the kind of the given head (oval,
    // cross, triangle, diamond, circled cross); flip asks for the head of the
    // class's twin with the other stem direction.
    static int16_t ClassForHead(int16_t classId, int16_t head, bool flip);
    // Whether new objects of the class take their prototype's head, flag and
    // stem: the notes and the grace-note head, not the glyph classes.
    static bool TakesPrototypeFields(int16_t classId);

    void CopyFrom(const cPObjBase &other) override;
    int32_t GetAttachY(int32_t side) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    uint16_t DataSize() override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    bool Recalculate() override;
    cRectangl *GetBounds() override;
    cRectangl *GetImageRect() override { return GetBounds(); }
    cRectangl *GetSpacingRect() override { return GetBounds(); }
    // Only the head is hit; with kHitWholeSymbol the whole note is, stem, flag
    // and ledger lines included.
    int32_t HitTest(int32_t px, int32_t py) override;
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;
    void MoveBy(int32_t dx, int32_t dy) override;
    int32_t Setup(sCommandPrm *record) override;
    sCommandPrm *GetClassSetup(sCommandPrm *record) override;
    sCommandPrm *GetObjectSetup(sCommandPrm *record) override;
    tStatus SetClassSetup(sCommandPrm *record) override;
    tStatus SetObjectSetup(sCommandPrm *record) override;

    int32_t GetTimeX() override { return GetHandleX(); }
    sPitch GetMidiPitch() override;
    int32_t GetStemX(int32_t targetY) override;
    int32_t GetHeadWidth() override;
    int16_t GetHeadTypeId() override { return headGlyph; }
    int32_t GetStemFlipY() override;
    void DrawStem(int32_t toY, int32_t direction) override;
    tStatus OnTranspose(sCmdTranspose *record) override;
    // The pitch at the note's height in the running key, with the
    // alterations of the measure given.
    sPitch GetMidiPitchIn(cStaffServices &staff, const sKeyAccidentals &measure);
    // Whether an accidental around the note (directly or around a unit
    // that holds it) spells it.
    bool HeldByAccidental();
    cPObjPoint *SpellToSound(int32_t semitone) override;
    tStatus OnSetStem(sCmdStem *record) override;
    // Whether the stem command of the pass (a reverse, or a set up or
    // down) has turned the note (or the note a holder holds, down its
    // holders) already.
    static bool TurnedIn(cPObjBase *symbol, uint32_t pass);
    // Whether a command that turns one group alone would turn the note a
    // symbol holds where a link of a group (a tie's end) holds that note on
    // the way down: such a note turns only with its group's begin, which
    // the command does not reach.
    static bool StuckOnLink(cPObjBase *symbol, const sCmdStem &record);
    // The note a symbol is, or holds down its units; null for none.
    static MusicBitMapNote *HeldNote(cPObjBase *symbol);
    tStatus OnSetNoteHead(sCmdSetNoteHead *record) override;

    cPObjPoint *Draw() override;
    void DrawPicture(int32_t px, int32_t py, cGraphDvc *window) override;
    bool OnInsert() override;
    int32_t GetKeyStepUp() override;
    int32_t GetKeyStepDown() override;
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    cShapeImg *GetOwnShapeImage() override { return GetShapeImage(headGlyph); }

protected:
    // Puts the twin of the other stem side in the note's place; answers it,
    // or null where there is none or the owner refuses it.
    MusicBitMapNote *TurnToTwin();
    // Whether the command turns this note (it has a twin, and the command
    // asks for the other side and has not turned it yet).
    bool TurnsUnder(const sCmdStem &record);
    // The head, flag and stem a new object of the class starts with; glyph
    // classes other than notes start with none (the naming template calls it).
    void StartAsClass(int16_t classId);
    // The head, stem and flag with the stem starting at (left, top), where
    // the head's glyph has its origin.
    void DrawWhole(int32_t left, int32_t top, cGraphDvc *window);

    int16_t headGlyph;
    int16_t flagGlyph;
    int32_t stemLength = 20;
    // The stem command that last turned the note (its record's pass; 0:
    // none since the note was made).
    uint32_t turnedInPass = 0;
};

class MusicBitMapNoteUp : public MusicBitMapNote {
public:
    explicit MusicBitMapNoteUp(int16_t head = 0, int16_t flag = 0) : MusicBitMapNote(head, flag) { stemLength = -20; }
};

// The Setup > Sound menu item.  The program's command table
// (app/menu_commands.h) names it from here.
constexpr uint32_t kSoundCommand = 602;

// Whether Setup > Sound is ticked: placed and moved notes sound only then.
// Read from the frame menu; without one nothing sounds.
bool IsSoundTicked();

PELMORA_SYMBOL_CLASS(Note164, 17, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(Note164Up, 18, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(Note132, 19, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(Note132Up, 20, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(Note116, 21, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(Note116Up, 22, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(Note18, 23, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(Note18Up, 24, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(Note14, cMusicBase::kQuarterNoteTypeId, MusicBitMapNote);  // 25
PELMORA_SYMBOL_CLASS(Note14Up, 26, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(Note12, 27, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(Note12Up, 28, MusicBitMapNoteUp);
// The whole note has no stem; its head is its own picture.
PELMORA_SYMBOL_CLASS_BODY(Note11, 29, MusicBitMapNote) {
public:
    int32_t GetHeadWidth() override;
    void DrawStem(int32_t toY, int32_t direction) override {}
};
PELMORA_SYMBOL_CLASS(NoteBlack, cMusicBase::kHeadStemDown, MusicBitMapNote);  // 43
PELMORA_SYMBOL_CLASS(NoteBlackUp, cMusicBase::kHeadStemUp, MusicBitMapNoteUp);  // 44
PELMORA_SYMBOL_CLASS(NoteWhite, 45, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteWhiteUp, 46, MusicBitMapNoteUp);
// A note glyph taken from the music font by its character value.  It keeps
// the position it had when it was made as the place it is drawn at.
PELMORA_SYMBOL_CLASS_BODY(MusicFontNote, 47, MusicBitMapNote) {
public:
    // The prototype has no glyph value.
    MusicFontNote() = default;
    MusicFontNote(int16_t head, int32_t value) : glyphValue(value) { headGlyph = head; }

    int32_t GetGlyphValue() const { return glyphValue; }
    int32_t GetDrawX() override { return drawX; }
    int32_t GetDrawY() override { return drawY; }
    // A copy has the head and glyph value of the object asked.
    cPObjPoint *NewSameClass() const override;

private:
    int32_t glyphValue = 0;
    // Where the note stood when it was made.
    int32_t drawX = x;
    int32_t drawY = y;
    // The glyph's box, empty: the note is drawn from its head picture.
    cRectangl glyphRect{0, 0, 0, 0};
};
PELMORA_SYMBOL_CLASS(NoteCross, 48, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteCrossUp, 49, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteTriangleWhite, 50, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteTriangleWhiteUp, 51, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteTriangleBlack, 52, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteTriangleBlackUp, 53, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteDiamondWhite, 54, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteDiamondWhiteUp, 55, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteDiamondBlack, 56, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteDiamondBlackUp, 57, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteCircleX, 58, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteCircleXUp, 59, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteFlag8, 60, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteFlag8Up, 61, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteFlag16, 62, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteFlag16Up, 63, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteFlag32, 64, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteFlag32Up, 65, MusicBitMapNoteUp);
PELMORA_SYMBOL_CLASS(NoteFlag64, 66, MusicBitMapNote);
PELMORA_SYMBOL_CLASS(NoteFlag64Up, 67, MusicBitMapNoteUp);
// The small note of a grace-note group.  It keeps its group's place (its
// main note's column, which spacing, reflow and the files know it by) but is
// drawn, hit and bounded as far left of that place as it takes to clear its
// main note: the two are never drawn on each other.
PELMORA_SYMBOL_CLASS_BODY(GraceNoteHead, 68, MusicBitMapNote) {
public:
    // The gap between the grace note and its main note.
    static constexpr int32_t kMainNoteGap = 2;
    // How far left of its place the grace note is drawn: 0 once it stands
    // clear of its main note (moved there by the user), or without one.
    int32_t DrawnOffset();

    cPObjPoint *Draw() override;
    void DrawStem(int32_t toY, int32_t direction) override;
    cRectangl *GetBounds() override;
    int32_t HitTest(int32_t px, int32_t py) override;
    using MusicBitMapNote::HitTest;
    // Taken out alone, the grace note goes with the group that holds it.
    cPObjPoint *Detach(uint8_t deleteIt) override;
};
