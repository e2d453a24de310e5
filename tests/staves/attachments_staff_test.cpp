// Attachments on a real staff, placed with the mouse as the score window
// does: accidentals alter their note and the rest of the measure, respell
// themselves when the score is transposed, refuse a note that already has
// one; articulations wrap accidentals and take the side away from the stem;
// deleting strips them one undo record each; dots lengthen notes and rests
// in the played score and are drawn off the staff lines; a fermata dragged
// below its note turns over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/music_commands.h"
#include "tests/document/undo_check.h"
#include "document/undo_list.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "ui/graph_dvc.h"

namespace {

class AttachmentsOnStaff : public test::TrebleStaffTest {
protected:
    // The notes the played score sounds: "pitch start duration" each.
    std::vector<std::string> Played() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        return player.Notes();
    }

    static cPObjOwnBase *AsOwner(cPObjPoint *obj) { return dynamic_cast<cPObjOwnBase *>(obj); }
    static cPObjPoint *Inside(cPObjPoint *obj) {
        cPObjOwnBase *owner = AsOwner(obj);
        return owner ? owner->GetChild(0) : nullptr;
    }

};

// ---- Pitch with accidentals ------------------------------------------------------------

TEST_F(AttachmentsOnStaff, ASharpOnFHoldsForTheMeasureInEveryOctaveUntilTheBarLine) {
    cPObjPoint *f = Note(Note14::kClassId, 100, 7);
    Note(Note14::kClassId, 130, 7);
    Note(Note14::kClassId, 160, 0);  // the F an octave higher
    PutOn(staff, Bar::kClassId, 190, kTop);
    Note(Note14::kClassId, 220, 7);

    cPObjPoint *sharp = ClickOn(AccidSharpObject::kClassId, f);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->GetTypeId(), AccidSharpObject::kClassId);
    EXPECT_EQ(Inside(sharp), f);
    EXPECT_EQ(sharp->FindOwner(0, 0), staff);
    EXPECT_EQ(f->FindOwner(0, 0), sharp);

    // F4 is 15 in pitch units, F5 50; a sharp adds one.
    EXPECT_EQ(Played(), (std::vector<std::string>{"16 0 480", "16 480 480", "51 960 480", "15 1440 480"}));
}

TEST_F(AttachmentsOnStaff, AnAccidentalReplacesWhatTheKeyGivesTheNote) {
    const struct {
        const char *what;
        int16_t key, accidental;
        int32_t step, pitch;
    } cases[] = {
        {"natural on F in one sharp", KeySig1Sharp::kClassId, AccidNaturalObject::kClassId, 7, 15},
        {"flat on B in two flats", KeySig2Flat::kClassId, AccidFlatObject::kClassId, 4, 29},
        {"sharp on F in C", KeySigC::kClassId, AccidSharpObject::kClassId, 7, 16},
        {"double flat on F in one sharp", KeySig1Sharp::kClassId, AccidDblFlatObject::kClassId, 7, 13},
        {"double sharp on C in two flats", KeySig2Flat::kClassId, AccidDblSharpObject::kClassId, 3, 37},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        staff->SetStartKey(c.key);
        cPObjPoint *note = Note(Note14::kClassId, 100, c.step);
        ASSERT_NE(ClickOn(c.accidental, note), note);
        EXPECT_EQ(Played(), std::vector<std::string>{std::to_string(c.pitch) + " 0 480"});
    }
}

TEST_F(AttachmentsOnStaff, ASharpClickedOntoANoteThatCarriesAFlatIsRefusedAndTheNoteDragged) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *flat = ClickOn(AccidFlatObject::kClassId, note);
    ASSERT_EQ(Inside(flat), note);
    // With a dot between the flat and the note the flat is still found.
    cPObjPoint *dotted = Note(Note14::kClassId, 150, 7);
    cPObjPoint *dot = ClickOn(ArticDotObject::kClassId, dotted);
    ASSERT_EQ(Inside(dot), dotted);
    cPObjPoint *outerFlat = ClickOn(AccidFlatObject::kClassId, dotted);
    ASSERT_EQ(Inside(outerFlat), dot);

    for (cPObjPoint *target : {note, dotted}) {
        cPObjOwnBase *holder = target->FindOwner(0, 0);
        EditSession().undo->Clear();
        const uint32_t live = gLiveSymbolCount;
        EXPECT_EQ(ClickOn(AccidSharpObject::kClassId, target), target);
        EXPECT_EQ(target->FindOwner(0, 0), holder);
        EXPECT_EQ(staff->GetChildCount(), 2);
        // The note was only taken, not moved: a selection is no undo step.
        EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
        EXPECT_EQ(gLiveSymbolCount, live);
    }
    EXPECT_EQ(Played(), (std::vector<std::string>{"14 0 480", "14 480 720"}));
}

// ---- Accidentals transposed ------------------------------------------------------------

TEST_F(AttachmentsOnStaff, TransposedAccidentalsSpellTheMovedNoteAgainstTheNewKey) {
    const struct {
        const char *what;
        int16_t key, accidental;
        int32_t step;
        int16_t becomes;
        int32_t pitch;  // after a major second up
    } cases[] = {
        // C to D: E sharp is F double sharp (F is sharp in D).
        {"E sharp", KeySigC::kClassId, AccidSharpObject::kClassId, 8, AccidDblSharpObject::kClassId, 17},
        {"C sharp", KeySigC::kClassId, AccidSharpObject::kClassId, 10, AccidSharpObject::kClassId, 6},
        {"B flat", KeySigC::kClassId, AccidFlatObject::kClassId, 4, AccidNaturalObject::kClassId, 35},
        {"F natural restating C", KeySigC::kClassId, AccidNaturalObject::kClassId, 7, AccidNaturalObject::kClassId, 20},
        // F to G: the natural that cancels B flat cancels nothing in G; on
        // C it raises, as the natural raised B.
        {"B natural in F", KeySig1Flat::kClassId, AccidNaturalObject::kClassId, 4, AccidSharpObject::kClassId, 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        staff->SetStartKey(c.key);
        cPObjPoint *note = Note(Note14::kClassId, 100, c.step);
        ASSERT_NE(ClickOn(c.accidental, note), note);
        ASSERT_EQ(cMusicBase::Transpose(root.get(), 2, 0, nullptr), 0);
        ASSERT_EQ(staff->GetChildCount(), 1);
        cPObjPoint *accidental = staff->GetChild(0);
        EXPECT_EQ(accidental->GetTypeId(), c.becomes);
        EXPECT_EQ(Inside(accidental), note);
        EXPECT_EQ(note->FindOwner(0, 0), accidental);
        EXPECT_EQ(accidental->GetX(), note->GetX());
        EXPECT_EQ(accidental->GetY(), note->GetY());
        EXPECT_EQ(Played(), std::vector<std::string>{std::to_string(c.pitch) + " 0 480"});
    }
}

// A transposition that starts at the accidental has met no key signature:
// the accidental reads the staff as under C major.
TEST_F(AttachmentsOnStaff, AnAccidentalTransposedWhereNoKeyHasRunReadsCMajor) {
    staff->SetStartKey(KeySig2Flat::kClassId);
    cPObjPoint *note = Note(Note14::kClassId, 100, 8);  // E
    cPObjPoint *sharp = ClickOn(AccidSharpObject::kClassId, note);
    ASSERT_EQ(Inside(sharp), note);
    gMusicState.key = 0;
    cMusicBase::sCmdTranspose record(2, 0);
    record.clef = ClefG::kClassId;
    record.key = 0;
    EXPECT_EQ(sharp->OnCommand(kCmdTranspose, nullptr, &record), 0);
    ASSERT_EQ(staff->GetChildCount(), 1);
    EXPECT_EQ(staff->GetChild(0)->GetTypeId(), AccidDblSharpObject::kClassId);
    EXPECT_EQ(Inside(staff->GetChild(0)), note);
    EXPECT_EQ(note->GetY(), StepY(7));
    EXPECT_EQ(gMusicState.key, 0) << "the running key is the record's again";
}

// ---- Attachments -------------------------------------------------------------------------

TEST_F(AttachmentsOnStaff, AnAccentWrapsTheSharpOfItsNote) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *sharp = ClickOn(AccidSharpObject::kClassId, note);
    cPObjPoint *accent = ClickOn(ArticAccentObject::kClassId, note);
    ASSERT_NE(accent, nullptr);
    EXPECT_EQ(accent->GetTypeId(), ArticAccentObject::kClassId);
    EXPECT_EQ(Inside(accent), sharp);
    EXPECT_EQ(Inside(sharp), note);
    EXPECT_EQ(accent->FindOwner(0, 0), staff);
    EXPECT_EQ(accent->GetTypeFlags(0), uint32_t(kTypeOrnament | kTypeAccidental | kTypeNote));
    // A second sharp finds the first around the note and is refused.
    EXPECT_EQ(ClickOn(AccidSharpObject::kClassId, note), note);
    EXPECT_EQ(Inside(sharp), note);
    // The accent changes nothing of the sound.
    EXPECT_EQ(Played(), std::vector<std::string>{"16 0 480"});
}

TEST_F(AttachmentsOnStaff, AChordOrAnAttachmentOfTheSameClassIsRefused) {
    auto *chord = dynamic_cast<cPObjOwnBase *>(PutOn(staff, NoteChordObject::kClassId, 100, StepY(7)));
    ASSERT_NE(chord, nullptr);
    for (int16_t tool : {AccidSharpObject::kClassId, ArticAccentObject::kClassId, ArticDotObject::kClassId,
                         ArticFermataObject::kClassId}) {
        auto *prototype = dynamic_cast<cPObjOwnBase *>(cPObjBase::PrototypeById(tool));
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->AcceptsChild(chord, kAcceptByTool), nullptr) << tool;
        EXPECT_EQ(prototype->AcceptsChild(chord, kAcceptMember), nullptr) << tool;
    }
    staff->Clear(0);

    // The accent's own glyph under the mouse: the accent is dragged.
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *accent = ClickOn(ArticAccentObject::kClassId, note);
    ASSERT_EQ(Inside(accent), note);
    const int32_t gx = (accent->GetLeft() + accent->GetRight()) / 2, gy = (accent->GetTop() + accent->GetBottom()) / 2;
    ASSERT_EQ(note->HitTest(gx, gy), 0) << "the glyph's middle lies off the note's head";
    EditSession().undo->Clear();
    EXPECT_EQ(Click(ArticAccentObject::kClassId, gx, gy), accent);
    EXPECT_EQ(Inside(accent), note);
    EXPECT_EQ(staff->GetChildCount(), 1);
    EXPECT_EQ(staff->GetChild(0), accent);
    // Taken, not moved: a selection is no undo step.
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
}

TEST_F(AttachmentsOnStaff, TheSignGoesToTheSideAwayFromTheStem) {
    const struct {
        int16_t note;
        int16_t sign;
        int32_t offsetY;
    } cases[] = {
        {Note14Up::kClassId, ArticAccentObject::kClassId, 5},
        {Note14::kClassId, ArticAccentObject::kClassId, -5},
        {Note18Up::kClassId, ArticStacattoObject::kClassId, 5},
        {Note18::kClassId, OrnmTrillObject::kClassId, -5},
        {Note14Up::kClassId, AccidSharpObject::kClassId, 0},
        {Note14::kClassId, ArticDotObject::kClassId, 0},
    };
    int32_t px = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.note) + " " + std::to_string(c.sign));
        cPObjPoint *note = Note(c.note, px += 40, 5);
        auto *sign = dynamic_cast<AttachedMusicBitMap *>(ClickOn(c.sign, note));
        ASSERT_NE(sign, nullptr);
        // On its side, at least the sign's own distance: further out where
        // the head or a staff line is in the way.
        if (c.offsetY == 0)
            EXPECT_EQ(sign->OffsetY(), 0);
        else if (c.offsetY > 0)
            EXPECT_GE(sign->OffsetY(), c.offsetY);
        else
            EXPECT_LE(sign->OffsetY(), c.offsetY);
        EXPECT_EQ(sign->GetX(), note->GetX());
        EXPECT_EQ(sign->GetY(), note->GetY());
    }
}

TEST_F(AttachmentsOnStaff, DeletingAnAccidentalLeavesTheNoteAndUndoPutsItBack) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *sharp = ClickOn(AccidSharpObject::kClassId, note);
    ASSERT_EQ(Inside(sharp), note);
    const int32_t nx = note->GetX(), ny = note->GetY();
    EditSession().undo->Clear();
    EXPECT_EQ(sharp->Detach(1), nullptr);
    ASSERT_EQ(staff->GetChildCount(), 1);
    EXPECT_EQ(staff->GetChild(0), note);
    EXPECT_EQ(note->FindOwner(0, 0), staff);
    EXPECT_EQ(note->GetX(), nx);
    EXPECT_EQ(note->GetY(), ny);
    EXPECT_EQ(Played(), std::vector<std::string>{"15 0 480"});
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);

    EditSession().undo->Undo();
    ASSERT_EQ(staff->GetChildCount(), 1);
    EXPECT_EQ(staff->GetChild(0), sharp);
    EXPECT_EQ(Inside(sharp), note);
    EXPECT_EQ(note->FindOwner(0, 0), sharp);
    EXPECT_EQ(Played(), std::vector<std::string>{"16 0 480"});
}

// Each attachment leaves the note with a record of its own, and the three
// are one step: one Ctrl+Z gives the note back inside both.
TEST_F(AttachmentsOnStaff, DeletingANoteStripsEachAttachmentInOneUndoStep) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *dot = ClickOn(ArticDotObject::kClassId, note);
    cPObjPoint *accent = ClickOn(ArticAccentObject::kClassId, note);
    ASSERT_EQ(Inside(accent), dot);
    ASSERT_EQ(Inside(dot), note);
    EditSession().undo->Clear();

    // The score window's Delete on the selected note.
    EditSession().selected = EditSession().focus = note;
    note->DeleteFocused();
    EXPECT_EQ(staff->GetChildCount(), 0);
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);
    auto *step = dynamic_cast<const cPointUndo::cUnStep *>(EditSession().undo->GetRecord(0));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->PartCount(), 3);
    EXPECT_TRUE(Played().empty());

    EditSession().undo->Undo();
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
    ASSERT_EQ(staff->GetChildCount(), 1);
    EXPECT_EQ(staff->GetChild(0), accent);
    EXPECT_EQ(Inside(accent), dot);
    EXPECT_EQ(Inside(dot), note);
    EXPECT_EQ(Played(), std::vector<std::string>{"15 0 720"});
}

TEST_F(AttachmentsOnStaff, AToolClickedBesideANotePlacesNothing) {
    Note(Note14::kClassId, 100, 7);
    const uint32_t live = gLiveSymbolCount;
    for (int16_t tool : {AccidSharpObject::kClassId, ArticAccentObject::kClassId, ArticDotObject::kClassId}) {
        EXPECT_EQ(Click(tool, 300, StepY(7)), nullptr) << tool;
        EXPECT_EQ(staff->GetChildCount(), 1);
        EXPECT_EQ(gLiveSymbolCount, live);
    }
}

// ---- Dots ------------------------------------------------------------------------------------

TEST_F(AttachmentsOnStaff, DotsLengthenTheNoteAndMoveTheNextOneOn) {
    const struct {
        int16_t dot;
        int16_t value;
        std::vector<std::string> played;
    } cases[] = {
        {ArticDotObject::kClassId, Note14::kClassId, {"15 0 720", "20 720 480"}},
        {ArticDblDotObject::kClassId, Note14::kClassId, {"15 0 840", "20 840 480"}},
        {ArticDotObject::kClassId, Note12::kClassId, {"15 0 1440", "20 1440 480"}},
        {ArticDblDotObject::kClassId, Note18Up::kClassId, {"15 0 420", "20 420 480"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dot);
        staff->Clear(0);
        cPObjPoint *first = Note(c.value, 100, 7);
        Note(Note14::kClassId, 140, 6);
        ASSERT_EQ(Inside(ClickOn(c.dot, first)), first);
        EXPECT_EQ(Played(), c.played);
    }
}

TEST_F(AttachmentsOnStaff, ADottedRestIsPlayedLongerAndTakesNoAccent) {
    cPObjPoint *rest = PutOn(staff, Rest14::kClassId, 100, StepY(4));
    Note(Note14::kClassId, 140, 7);
    EXPECT_EQ(ClickOn(ArticAccentObject::kClassId, rest), rest);
    EXPECT_EQ(rest->FindOwner(0, 0), staff);
    cPObjPoint *dot = ClickOn(ArticDotObject::kClassId, rest);
    ASSERT_EQ(Inside(dot), rest);
    EXPECT_EQ(dot->GetDurationTicks(), 720);
    EXPECT_EQ(Played(), std::vector<std::string>{"15 720 480"});

    // The dotted rest of a length spelled as one lasts that length.
    cPObjPoint *spelled = cMusicBase::RestForDuration(1440);
    ASSERT_NE(spelled, nullptr);
    spelled->SetPosition(200, StepY(4));
    ASSERT_TRUE(staff->InsertChild(spelled));
    EXPECT_EQ(spelled->GetDurationTicks(), 1440);
    EXPECT_EQ(spelled->GetTimeStep(), 1440);
}

TEST_F(AttachmentsOnStaff, ASecondDotIsRefused) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 7);
    cPObjPoint *dot = ClickOn(ArticDotObject::kClassId, note);
    ASSERT_EQ(Inside(dot), note);
    for (int16_t tool : {ArticDotObject::kClassId, ArticDblDotObject::kClassId}) {
        EXPECT_EQ(ClickOn(tool, note), note) << tool;
        EXPECT_EQ(Inside(dot), note);
        EXPECT_EQ(staff->GetChild(0), dot);
    }
    EXPECT_EQ(Played(), std::vector<std::string>{"15 0 720"});
}

#if !defined(_WIN32)
// The x and y of the dot's glyph as drawn (the recording device's record
// of its character).
std::pair<int32_t, int32_t> DrawnGlyphAt(test::cTestScoreWindow &window, cPObjPoint *symbol, int16_t glyphClass) {
    auto *picture = dynamic_cast<cShapeBmpFont *>(cShapeImg::ForClass(glyphClass));
    window.ClearRecords();
    symbol->Draw();
    for (const sDrawRecord &r : window.Records())
        if (r.op == "DrawChars" && picture && r.text == std::u16string(1, picture->GetGlyph()))
            return {r.args[0], r.args[1]};
    return {INT32_MIN, INT32_MIN};
}

TEST_F(AttachmentsOnStaff, ADotOnALineIsDrawnInTheSpaceAbove) {
    cPObjPoint *onLine = Note(Note14::kClassId, 100, 6);  // G4, the second line
    cPObjPoint *inSpace = Note(Note14::kClassId, 160, 7);
    cPObjPoint *lineDot = ClickOn(ArticDotObject::kClassId, onLine);
    cPObjPoint *spaceDot = ClickOn(ArticDotObject::kClassId, inSpace);
    const auto line = DrawnGlyphAt(*window, lineDot, ArticDotObject::kClassId);
    const auto space = DrawnGlyphAt(*window, spaceDot, ArticDotObject::kClassId);
    EXPECT_EQ(line, std::make_pair(onLine->GetX() + 10, onLine->GetY() - (half - 1)));
    EXPECT_EQ(space, std::make_pair(inSpace->GetX() + 10, inSpace->GetY()));
    // It is hit where it is drawn.
    const cRectangl box = *cShapeImg::ForClass(ArticDotObject::kClassId)->GetDrawRect(line.first, line.second);
    const int32_t mx = box.x + box.width / 2, my = box.y + box.height / 2;
    EXPECT_NE(lineDot->HitTest(mx, my), 0);
    EXPECT_EQ(lineDot->HitTest(mx, my + 3 * half), 0);
}

// The ink of the first glyph of the class as drawn: its character's box at
// the recorded origin.  Empty when it was not drawn.
cRectangl DrawnInk(test::cTestScoreWindow &window, int16_t glyphClass) {
    auto *picture = dynamic_cast<cShapeBmpFont *>(cShapeImg::ForClass(glyphClass));
    for (const sDrawRecord &r : window.Records())
        if (r.op == "DrawChars" && picture && r.text == std::u16string(1, picture->GetGlyph())) {
            const cRectangl box = *window.GetGlyphBox(r.text[0], r.font);
            return cRectangl(r.args[0] + box.x, r.args[1] + box.y, box.width, box.height);
        }
    return cRectangl(0, 0, 0, 0);
}

// Accents and the signs drawn like them, on notes in spaces and on lines,
// with stems either way and with a sharp: the sign's ink keeps off the
// head's and off every staff line.
TEST_F(AttachmentsOnStaff, SignsStandClearOfTheHeadAndTheStaffLines) {
    const struct {
        const char *name;
        int16_t note;
        int32_t step;
        bool sharp;
    } notes[] = {
        {"C#5, stem down", Note14::kClassId, 3, true}, {"C5, stem down", Note14::kClassId, 3, false},
        {"E5, stem down", Note18::kClassId, 1, false}, {"B4 on the middle line", Note14::kClassId, 4, false},
        {"F4, stem up", Note14Up::kClassId, 7, false}, {"E4 on the bottom line", Note18Up::kClassId, 8, true},
    };
    const int16_t signs[] = {ArticAccentObject::kClassId, ArticStacattoObject::kClassId, ArticDashObject::kClassId,
                             ArticUpBowObject::kClassId, OrnmTrillObject::kClassId};
    for (const auto &n : notes)
        for (const int16_t sign : signs) {
            SCOPED_TRACE(std::string(n.name) + ", sign " + std::to_string(sign));
            staff->Clear(0);
            cPObjPoint *note = Note(n.note, 100, n.step);
            if (n.sharp) ClickOn(AccidSharpObject::kClassId, note);
            cPObjPoint *placed = ClickOn(sign, note);
            ASSERT_NE(placed, nullptr);
            ASSERT_EQ(placed->GetTypeId(), sign);
            window->ClearRecords();
            gDrawBudget = 1000;
            staff->Draw();
            auto *music = dynamic_cast<MusicBitMapNote *>(note);
            ASSERT_NE(music, nullptr);
            const cRectangl head = DrawnInk(*window, music->GetHeadGlyph());
            const cRectangl ink = DrawnInk(*window, sign);
            ASSERT_GT(head.height, 0) << "no head drawn";
            ASSERT_GT(ink.height, 0) << "no sign drawn";
            const int32_t inkTop = ink.y, inkBottom = ink.y + ink.height - 1;
            const int32_t headTop = head.y, headBottom = head.y + head.height - 1;
            EXPECT_TRUE(inkBottom < headTop || headBottom < inkTop)
                << "the sign " << inkTop << ".." << inkBottom << " meets the head " << headTop << ".." << headBottom;
            for (int32_t line = 0; line < 5; ++line) {
                const int32_t ly = staff->GetY() + line * staff->LineSpacing();
                EXPECT_FALSE(inkTop <= ly && ly <= inkBottom) << "the sign crosses line " << line;
            }
        }
}

TEST_F(AttachmentsOnStaff, AFermataDraggedBelowItsNoteTurnsOver) {
    cPObjPoint *note = Note(Note14::kClassId, 100, 5);  // stem down: the fermata goes above
    auto *fermata = dynamic_cast<AttachedMusicBitMap *>(ClickOn(ArticFermataObject::kClassId, note));
    ASSERT_NE(fermata, nullptr);
    // Above the note, clear of the head and the lines.
    const int32_t placed = fermata->OffsetY();
    ASSERT_LE(placed, -5);
    EXPECT_NE(DrawnGlyphAt(*window, fermata, ArticFermataObject::kClassId).first, INT32_MIN);
    EXPECT_EQ(DrawnGlyphAt(*window, fermata, ArticFermataUpObject::kClassId).first, INT32_MIN);

    // Taken by its glyph and dragged down past the note.
    fermata->BeginDrag(fermata->GetHandleX(), fermata->GetHandleY(), PointWindowObject::kDragFirst);
    ASSERT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditResize));
    const int32_t below = 30 - placed;
    fermata->MoveBy(0, below);
    EXPECT_EQ(fermata->OffsetY(), 30);
    EXPECT_EQ(note->GetY(), StepY(5)) << "the note stays";
    EXPECT_EQ(DrawnGlyphAt(*window, fermata, ArticFermataObject::kClassId).first, INT32_MIN);
    EXPECT_EQ(DrawnGlyphAt(*window, fermata, ArticFermataUpObject::kClassId),
              std::make_pair(note->GetX(), note->GetY() + 30));
}
#endif

}  // namespace
