// Beams on a real staff: which notes a beam takes, the lines it draws at
// each level and the stubs of notes alone at a level, how the stem command
// mirrors it, how dragging its end moves it or adds a note, how it holds
// the walk back, and its class data in files old and new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "midi/music_track.h"
#include "platform/version_word.h"
#include "tests/midi/memory_file.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"

namespace {

using namespace test::notes;

class Beams : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        staff = AddStaffAt(100);
        cBeam::SetClassValues(3, 3, 5);
    }
    void TearDown() override {
        cBeam::SetClassValues(3, 3, 5);
        StaffTest::TearDown();
    }

    // A note of the class dx after the staff's header, steps half-lines
    // below the top line.
    cPObjPoint *Put(int16_t id, int32_t dx, int32_t steps = 6) {
        return PutOn(staff, id, staff->GetContentLeft() + dx, staff->GetY() + steps * staff->LineSpacing() / 2);
    }

    // A beam over the notes, made as the beam builder makes one: placed at
    // the first note, each note taken out of the staff into it.
    cBeam *BeamOver(const std::vector<cPObjPoint *> &notes) {
        auto *beam = dynamic_cast<cBeam *>(cPObjBase::NewById(cBeam::kClassId));
        EXPECT_NE(beam, nullptr);
        if (!beam) return nullptr;
        beam->PlaceIn(staff, notes[0]->GetTimeX(), notes[0]->GetY());
        EXPECT_TRUE(staff->InsertChild(beam));
        for (cPObjPoint *note : notes) {
            staff->RemoveChild(note);
            note->SetOwner(nullptr);
            EXPECT_TRUE(beam->InsertChild(note));
        }
        beam->AutoArrange();
        return beam;
    }

    // Each line as "level:x0-x1" against the stems' x, which the tests name
    // by note ("s0" the first note's stem, "end" the beam's right end).
    static std::string Lines(cBeam &beam) {
        const cBeam::sShape shape = beam.Shape();
        const int32_t end = beam.GetX() + beam.GetSizeWidth() - 1;
        auto name = [&](int32_t px) {
            if (px == end) return std::string("end");
            for (uint16_t i = 0; i < beam.NoteCount(); ++i) {
                const int32_t sx = beam.HolderAt(i)->GetStemX(beam.GetY());
                if (px == sx) return "s" + std::to_string(i);
                if (px == sx - cBeam::kStubLength) return "s" + std::to_string(i) + "-6";
                if (px == sx + cBeam::kStubLength) return "s" + std::to_string(i) + "+6";
            }
            return std::to_string(px);
        };
        std::string text;
        for (const cBeam::sLine &l : shape.lines) {
            if (!text.empty()) text += ' ';
            text += std::to_string(l.level) + ":" + name(l.x0) + ".." + name(l.x1);
        }
        return text;
    }

    StaffObject *staff = nullptr;
};

// ---- Lines and stubs ----------------------------------------------------------------

TEST_F(Beams, LevelsAndStubsFollowTheNotesValues) {
    const struct {
        const char *name;
        std::vector<int16_t> notes;
        const char *lines;
    } cases[] = {
        {"two eighths: one line", {kEighth, kEighth}, "4:s0..end"},
        // The second line starts at the second note and runs to the end.
        {"eighth, sixteenth, sixteenth", {kEighth, kSixteenth, kSixteenth}, "3:s1..end 4:s0..end"},
        {"a lone sixteenth between eighths: a stub to the left", {kEighth, kSixteenth, kEighth},
         "3:s1-6..s1 4:s0..end"},
        {"a first sixteenth before eighths: a stub to the right", {kSixteenth, kEighth, kEighth},
         "3:s0..s0+6 4:s0..end"},
        {"a last sixteenth: its stub points left and ends at the beam's end", {kEighth, kEighth, kSixteenth},
         "3:s2-6..end 4:s0..end"},
        {"four sixteenths: two full lines", {kSixteenth, kSixteenth, kSixteenth, kSixteenth},
         "3:s0..end 4:s0..end"},
        {"a 32nd among sixteenths: a third line as a stub", {kSixteenth, Note132::kClassId, kSixteenth},
         "2:s1-6..s1 3:s0..end 4:s0..end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        std::vector<cPObjPoint *> notes;
        for (size_t i = 0; i < c.notes.size(); ++i) notes.push_back(Put(c.notes[i], 20 + int32_t(i) * 30));
        cBeam *beam = BeamOver(notes);
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(Lines(*beam), c.lines);
        // Every note gets its stem to the beam.
        EXPECT_EQ(beam->Shape().stems.size(), c.notes.size());
    }
}

TEST_F(Beams, StemsEndAtTheLineAndTheExtentsCoverTheLines) {
    cBeam *beam = BeamOver({Put(kEighth, 20), Put(kSixteenth, 50, 8), Put(kSixteenth, 80, 4)});
    ASSERT_NE(beam, nullptr);
    const cBeam::sShape shape = beam->Shape();
    // Stem-down notes: the beam below the heads, the main line T below the
    // beam line, the sixteenths' second line T + G nearer the heads.
    for (size_t i = 0; i < shape.stems.size(); ++i) {
        const int32_t sx = beam->HolderAt(uint16_t(i))->GetStemX(beam->GetY());
        EXPECT_EQ(shape.stems[i].toY, beam->GetBeamYAt(sx) - 3) << i;
    }
    int32_t lowest = INT32_MIN;
    for (const cBeam::sLine &l : shape.lines) lowest = std::max({lowest, l.y0, l.y1});
    EXPECT_GE(beam->GetY() + beam->GetSizeHeight() + shape.extentBelow, lowest);
    EXPECT_LE(shape.extentAbove, 0);
    beam->Draw();
    EXPECT_EQ(beam->GetExtentBelow(), shape.extentBelow);
    EXPECT_EQ(beam->GetBottom(), beam->cDblEnd::GetBottom() + shape.extentBelow);
    EXPECT_EQ(beam->GetTop(), beam->cDblEnd::GetTop() + shape.extentAbove);
}

#if !defined(_WIN32)
// What the device receives: the lines at the thickness, then each stem.
TEST_F(Beams, TheDeviceDrawsTheLinesThenTheStems) {
    cBeam *beam = BeamOver({Put(kEighth, 20), Put(kSixteenth, 50), Put(kEighth, 80)});
    ASSERT_NE(beam, nullptr);
    const cBeam::sShape shape = beam->Shape();
    window->ClearRecords();
    beam->Draw();
    std::vector<std::vector<int32_t>> drawn;
    for (const sDrawRecord &r : window->Records())
        if (r.op == "DrawLine") drawn.push_back(r.args);
    ASSERT_EQ(drawn.size(), shape.lines.size() + shape.stems.size());
    for (size_t i = 0; i < shape.lines.size(); ++i) {
        const cBeam::sLine &l = shape.lines[i];
        EXPECT_EQ(drawn[i], (std::vector<int32_t>{l.x0, l.y0, l.x1, l.y1})) << i;
    }
    // The stub of the lone sixteenth: 6 units to the left of its stem.
    const int32_t stem = beam->HolderAt(1)->GetStemX(beam->GetY());
    EXPECT_EQ(drawn[0][0], stem - 6);
    EXPECT_EQ(drawn[0][2], stem);
    // The stems end on the beam's main line.
    for (size_t i = 0; i < shape.stems.size(); ++i) EXPECT_EQ(drawn[shape.lines.size() + i][3], shape.stems[i].toY);
}
#endif

// ---- Taking notes ---------------------------------------------------------------------

TEST_F(Beams, ShortNotesAreTakenWholeNotesAndNotesOfNoDurationAreNot) {
    auto *prototype = dynamic_cast<cBeam *>(cPObjBase::PrototypeById(cBeam::kClassId));
    ASSERT_NE(prototype, nullptr);
    const struct {
        int16_t id;
        bool taken;
    } cases[] = {
        {kEighth, true},
        {kSixteenth, true},
        {Note164::kClassId, true},
        {kHalf, true},
        {Note14::kClassId, true},
        {kWhole, false},
        // The picture classes of files have no duration: a beam would have
        // no line to give them and the walk no step.
        {NoteBlack::kClassId, false},
        {NoteFlag8Up::kClassId, false},
        {Rest18::kClassId, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        staff->Clear(0);
        cPObjPoint *obj = Put(c.id, 20);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(prototype->AcceptsChild(obj, 0) == obj, c.taken);
    }
    // A beamed note is not taken by another beam, and a note at the first
    // note's column is not taken as a second.
    staff->Clear(0);
    cPObjPoint *a = Put(kEighth, 20);
    cPObjPoint *b = Put(kEighth, 50);
    cBeam *beam = BeamOver({a, b});
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(prototype->AcceptsChild(b, 0), nullptr);
    cPObjPoint *column = Put(kEighth, 20, 2);
    EXPECT_EQ(beam->AcceptsChild(column, 0), nullptr);
    EXPECT_EQ(beam->CountMember(a, 0), 1);
    EXPECT_EQ(beam->CountMember(b, 0), 1);
    EXPECT_EQ(beam->CountMember(column, 0), 0);
    EXPECT_EQ(beam->CheckNotEmpty(), 0);
}

TEST_F(Beams, ANewBeamIsFlatAndTakesItsPlaceWithItsFirstNote) {
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cBeam::kClassId));
    auto *beam = dynamic_cast<cBeam *>(made.get());
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetY(), 3);
    EXPECT_EQ(beam->GetSizeWidth(), 8);
    EXPECT_EQ(beam->GetSizeHeight(), 1);
    EXPECT_EQ(beam->GetExtentBelow(), 3);
    EXPECT_EQ(beam->GetExtentAbove(), -3);
    EXPECT_NE(beam->CheckNotEmpty(), 0);
    // Up and down stems: the beam line lies T beyond the stem end.
    for (const int16_t id : {kEighth, kEighthUp}) {
        SCOPED_TRACE(id);
        staff->Clear(0);
        cPObjPoint *note = Put(id, 20);
        auto *fresh = dynamic_cast<cBeam *>(cPObjBase::NewById(cBeam::kClassId));
        fresh->PlaceIn(staff, note->GetX(), note->GetY());
        ASSERT_TRUE(staff->InsertChild(fresh));
        staff->RemoveChild(note);
        note->SetOwner(nullptr);
        ASSERT_TRUE(fresh->InsertChild(note));
        const int32_t end = note->GetStemFlipY();
        EXPECT_EQ(fresh->GetY(), id == kEighthUp ? end - 3 : end + 3);
        EXPECT_EQ(fresh->GetX(), note->GetX());
    }
}

// ---- Automatic placement and the stem command ------------------------------------------

TEST_F(Beams, AutomaticPlacementTakesTheExtremeStemEnd) {
    cPObjPoint *a = Put(kEighthUp, 20, 8);
    cPObjPoint *b = Put(kEighthUp, 50, 2);
    cPObjPoint *c = Put(Note116Up::kClassId, 80, 6);
    cBeam *beam = BeamOver({a, b, c});
    ASSERT_NE(beam, nullptr);
    // Stems up: the highest (smallest y) stem end, the sixteenth's moved
    // up by one line distance.
    const int32_t highest = std::min({b->GetStemFlipY(), a->GetStemFlipY(), c->GetStemFlipY() - 6});
    EXPECT_EQ(beam->GetY(), highest);
    EXPECT_EQ(beam->GetSizeHeight(), 0);
    EXPECT_EQ(beam->GetStemEndY(dynamic_cast<cMusicBase *>(c)), c->GetStemFlipY() - 6);
    EXPECT_EQ(beam->GetX(), a->GetX());
    // From the first note to the last note's stem.
    EXPECT_EQ(beam->GetSizeWidth(), beam->HolderAt(2)->GetStemX(beam->GetY()) - a->GetX() + 1);
}

TEST_F(Beams, AllStemsUpMirrorsABeamLyingBelowItsNotes) {
    cPObjPoint *a = Put(kEighth, 20);
    cPObjPoint *b = Put(kEighth, 50, 4);
    cBeam *beam = BeamOver({a, b});
    ASSERT_NE(beam, nullptr);
    ASSERT_GT(beam->GetY(), a->GetY());
    const int32_t headY = a->GetY();
    cMusicBase::SetStems(root.get(), 0, nullptr);
    // The notes turned up (each note exchanged for its stem-up class), and
    // the beam now lies above them at the highest stem end.
    EXPECT_TRUE(beam->IsStemUp());
    EXPECT_TRUE(beam->NoteAt(1)->IsStemUp());
    EXPECT_LT(beam->GetY(), headY);
    const int32_t highest = std::min(beam->GetStemEndY(beam->NoteAt(0)), beam->GetStemEndY(beam->NoteAt(1)));
    EXPECT_EQ(beam->GetY(), highest);
    // Already above: all stems up again moves nothing.
    const int32_t kept = beam->GetY();
    cMusicBase::SetStems(root.get(), 0, nullptr);
    EXPECT_EQ(beam->GetY(), kept);
}

// Format > Beams: the notes of each beam point their stems as their place
// asks, whatever way they pointed alone: above the middle line (or on it)
// down with the beam below, under it up with the beam above.  The note
// furthest from the middle line decides for the group.
TEST_F(Beams, TheBeamBuilderPointsTheStemsByTheNotesPlace) {
    const struct {
        const char *name;
        int16_t id;
        std::vector<int32_t> steps;  // half-lines below the top line (F5)
        bool up;
    } cases[] = {
        {"C5 to E5, made with stems up", kEighthUp, {3, 2, 1, 2}, false},
        {"C5 to E5, made with stems down", kEighth, {3, 2, 1, 2}, false},
        {"on the middle line", kEighthUp, {4, 4, 4, 4}, false},
        {"G4 to D4, made with stems down", kEighth, {6, 7, 8, 9}, true},
        {"mostly high, the low one furthest", kEighth, {2, 3, 3, 11}, true},
        {"mostly low, the high one furthest", kEighthUp, {6, 5, 6, -2}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        for (size_t i = 0; i < c.steps.size(); ++i) Put(c.id, 20 + int32_t(i) * 30, c.steps[i]);
        cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
        auto *beam = dynamic_cast<cBeam *>(staff->FirstChildOfKind(cBeam::kClassId, 0));
        ASSERT_NE(beam, nullptr);
        ASSERT_EQ(beam->NoteCount(), c.steps.size());
        for (uint16_t i = 0; i < beam->NoteCount(); ++i) EXPECT_EQ(beam->NoteAt(i)->IsStemUp(), c.up) << i;
        // The beam lies on the stems' side: above every head with stems up,
        // below every head with stems down.
        for (uint16_t i = 0; i < beam->NoteCount(); ++i) {
            const int32_t head = beam->NoteAt(i)->GetHeadY();
            const int32_t line = beam->GetBeamYAt(beam->HolderAt(i)->GetStemX(beam->GetY()));
            if (c.up)
                EXPECT_LT(line, head) << i;
            else
                EXPECT_GT(line, head) << i;
        }
    }
}

// ---- Dragging the far end ---------------------------------------------------------------

TEST_F(Beams, AShortBeamsEndMovesItFurtherItTiltsAndTakesANote) {
    cPObjPoint *a = Put(kEighth, 20);
    cPObjPoint *b = Put(kEighth, 40);
    cPObjPoint *c = Put(kEighth, 80);
    cBeam *beam = BeamOver({a, b});
    ASSERT_NE(beam, nullptr);
    EditSession().editMode = kEditResize;
    beam->SetSize(cBeam::kDefaultMinWidth, 0);
    const int32_t y0 = beam->GetY();
    beam->MoveBy(1, 4);
    EXPECT_EQ(beam->GetY(), y0 + 4);
    EXPECT_EQ(beam->GetSizeHeight(), 0);
    EXPECT_EQ(beam->GetLinkCount(), 1);
    // Dragged onto the third note: it becomes the beam's last note.
    const int32_t reach = c->GetX() - (beam->GetX() + beam->GetSizeWidth());
    beam->MoveBy(reach, c->GetY() - (beam->GetY() + beam->GetSizeHeight()));
    EXPECT_EQ(beam->GetLinkCount(), 2);
    EXPECT_EQ(beam->NoteAt(2), dynamic_cast<cMusicBase *>(c));
    EXPECT_EQ(beam->CountMember(c, kCountInOwners), 1);
}

#if !defined(_WIN32)
// The beam and tuplet tools: a click on the first note, the far end dragged
// over each later head.  The end lands on a head, yet the line must join
// the stem ends, whatever the notes' contour and stem direction.
class BeamTools : public Beams {
protected:
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        Beams::TearDown();
    }

    cBeam *ToolOver(int16_t tool, const std::vector<cPObjPoint *> &notes) {
        const int32_t px = notes[0]->GetX() + 2, py = notes[0]->GetY();
        window->StoreMousePos(px, py);
        auto *beam = dynamic_cast<cBeam *>(root->OnMouseDown(EditSession(), tool, px, py));
        EXPECT_NE(beam, nullptr) << "the tool took no note";
        for (size_t i = 1; beam && i < notes.size(); ++i) {
            // The drag holds the beam by its handle; the far corner lies off
            // it.
            const int32_t mx = notes[i]->GetX() + beam->GetHandleX() - (beam->GetX() + beam->GetSizeWidth());
            const int32_t my = notes[i]->GetY() + beam->GetHandleY() - (beam->GetY() + beam->GetSizeHeight());
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
        }
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        return dynamic_cast<cBeam *>(notes[0]->FindOwner(tool, 0));
    }
};

TEST_F(BeamTools, TheLinesOfAToolMadeGroupEndAtTheStems) {
    const struct {
        const char *contour;
        std::vector<int32_t> steps;  // half-lines below the top line
    } contours[] = {
        {"rising", {8, 6, 4}}, {"falling", {4, 6, 8}}, {"a peak", {8, 3, 8}}, {"a valley", {3, 8, 3}},
    };
    const struct {
        const char *name;
        int16_t id;
    } tools[] = {{"beam", cBeam::kClassId}, {"tuplet", cTupletBeg::kClassId}};
    for (const auto &tool : tools)
        for (const int16_t noteId : {kEighth, kEighthUp})
            for (const auto &c : contours) {
                SCOPED_TRACE(std::string(tool.name) + (noteId == kEighth ? ", stems down, " : ", stems up, ") +
                             c.contour);
                staff->Clear(0);
                std::vector<cPObjPoint *> notes;
                for (size_t i = 0; i < c.steps.size(); ++i)
                    notes.push_back(Put(noteId, 20 + int32_t(i) * 40, c.steps[i]));
                cBeam *beam = ToolOver(tool.id, notes);
                ASSERT_NE(beam, nullptr);
                ASSERT_EQ(beam->NoteCount(), notes.size());
                // What the device draws: the beam's lines, then one stem
                // per note, from its head to the beam.
                window->ClearRecords();
                gDrawBudget = 1000;
                beam->Draw();
                std::vector<std::vector<int32_t>> lines;
                for (const sDrawRecord &r : window->Records())
                    if (r.op == "DrawLine") lines.push_back(r.args);
                ASSERT_GT(lines.size(), notes.size());
                const bool up = noteId == kEighthUp;
                // How far each stem reaches beyond its own end (a stem
                // ending short of its length meets a line laid through the
                // heads).
                std::vector<int32_t> beyond;
                for (size_t i = 0; i < notes.size(); ++i) {
                    const std::vector<int32_t> &stem = lines[lines.size() - notes.size() + i];
                    const int32_t end = beam->GetStemEndY(dynamic_cast<cMusicBase *>(notes[i]));
                    const int32_t toY = up ? std::min(stem[1], stem[3]) : std::max(stem[1], stem[3]);
                    beyond.push_back(up ? end - toY : toY - end);
                    EXPECT_GE(beyond.back(), -1) << "note " << i;
                }
                // The line runs from the first stem end to the last: both
                // reach the same distance beyond their own ends (a rounding
                // unit aside), moved out together only as far as a note
                // between them asks.  A beam meets the stem end of its
                // extreme note; a tuplet lies at its bracket's distance.
                EXPECT_LE(std::abs(beyond.front() - beyond.back()), 1) << beyond.front() << " " << beyond.back();
                if (tool.id == cBeam::kClassId) {
                    EXPECT_LE(*std::min_element(beyond.begin(), beyond.end()), 1);
                }
            }
}
#endif

// ---- The walk ---------------------------------------------------------------------------

TEST_F(Beams, AHalfNoteUnderABeamHoldsTheWalkBackToTheNextNotesStep) {
    cPObjPoint *half = Put(kHalf, 20);
    cPObjPoint *eighth = Put(kEighth, 50);
    ASSERT_NE(BeamOver({half, eighth}), nullptr);
    cPObjPoint *after = Put(kEighth, 80);
    // The eighth after the half starts an eighth later, not a half.
    cMusicBase::sCmdExport record;
    staff->RunContext(after->GetX(), -1, nullptr);
    cMusicBase *beamed = dynamic_cast<cMusicBase *>(staff->GetChild(0));
    ASSERT_NE(beamed, nullptr);
    gMusicState.SetCurrentTime(0);
    gMusicState.SetLastX(0);
    root->GetPendingEnds()->Clear();
    beamed->OnExport(&record);
    EXPECT_EQ(record.timeStep, 240);
    EXPECT_EQ(root->GetPendingEnds()->Earliest(), 240u);
}

// ---- Class data -------------------------------------------------------------------------

TEST_F(Beams, ClassDataReadFromFilesIsCheckedAndOldFilesGetWiderBeams) {
    const struct {
        const char *name;
        uint32_t version;
        int16_t thickness, gap, minWidth;
        int16_t wantThickness, wantGap, wantMinWidth;
    } cases[] = {
        {"as stored", 0x2080600, 4, 2, 7, 4, 2, 7},
        {"an older file", 0x2080500, 4, 2, 7, 4, 2, 6},
        {"the version's low byte is not compared", 0x20806FF, 4, 2, 7, 4, 2, 7},
        {"no thickness", 0x2080600, 0, 2, 7, 3, 3, 5},
        {"a negative gap", 0x2080600, 4, -1, 7, 3, 3, 5},
        {"a minimum width of 1", 0x2080600, 4, 2, 1, 3, 3, 5},
        {"a minimum width of 0 in an older file", 0x2070000, 4, 2, 0, 3, 3, 6},
    };
    auto *prototype = dynamic_cast<cBeam *>(cPObjBase::PrototypeById(cBeam::kClassId));
    ASSERT_NE(prototype, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (const int16_t v : {c.thickness, c.gap, c.minWidth}) {
            bytes += char(uint16_t(v) & 0xFF);
            bytes += char(uint16_t(v) >> 8);
        }
        test::cMemoryFile file(bytes);
        gFileVersion = c.version;
        prototype->LoadClassData(&file, 6);
        EXPECT_EQ(gBeamThickness, c.wantThickness);
        EXPECT_EQ(gBeamGap, c.wantGap);
        EXPECT_EQ(gBeamMinWidth, c.wantMinWidth);
    }
    // Fewer bytes than stated: nothing is taken.
    cBeam::SetClassValues(4, 4, 9);
    test::cMemoryFile truncated(std::string("\x01\x00\x01", 3));
    prototype->LoadClassData(&truncated, 6);
    EXPECT_EQ(gBeamMinWidth, 9);
}

TEST_F(Beams, ClassDataGoesThroughTheTextForm) {
    auto *prototype = dynamic_cast<cBeam *>(cPObjBase::PrototypeById(cBeam::kClassId));
    ASSERT_NE(prototype, nullptr);
    cBeam::SetClassValues(4, 2, 8);
    gDblEndSerial = 12;
    std::ostringstream out;
    prototype->ExportClassData(out);
    EXPECT_EQ(out.str(), " = 12, 4, 2, 8");
    cBeam::SetClassValues(3, 3, 5);
    const std::string line = " = 12, 4, 2, 8\n";
    cAsciiFile in(line.data(), line.size());
    EXPECT_EQ(prototype->ImportClassData(in, {}), 0);
    EXPECT_EQ(gBeamThickness, 4);
    EXPECT_EQ(gBeamGap, 2);
    EXPECT_EQ(gBeamMinWidth, 8);
    EXPECT_EQ(gDblEndSerial, 12);
}

// A beam as a file may hold it: a note of any class under it.
class cStoredBeam : public cBeam {
public:
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t) override {
        return obj == attached ? nullptr : dynamic_cast<cPObjPoint *>(obj);
    }
};

// A beam whose width or note came from a file: laid out and drawn without a
// division by 0 or a step of 0.
TEST_F(Beams, ABeamWithAPictureNoteOrNoWidthLaysOutAndDraws) {
    cPObjPoint *picture = Put(NoteBlack::kClassId, 20);
    cPObjPoint *eighth = Put(kEighth, 50);
    // A file's beam holds what it stored, without asking.
    auto *beam = new cStoredBeam;
    beam->PlaceIn(staff, picture->GetX(), picture->GetY());
    ASSERT_TRUE(staff->InsertChild(beam));
    for (cPObjPoint *note : {picture, eighth}) {
        staff->RemoveChild(note);
        note->SetOwner(nullptr);
        ASSERT_TRUE(beam->InsertChild(note));
    }
    ASSERT_EQ(beam->NoteCount(), 2);
    EXPECT_EQ(beam->GetStemEndY(dynamic_cast<cMusicBase *>(picture)), picture->GetStemFlipY());
    gBeamMinWidth = 0;
    beam->SetSize(0, 4);
    EXPECT_EQ(beam->GetBeamYAt(beam->GetX() + 10), beam->GetY() + 40);
    beam->AutoArrange();
    beam->SetSize(0, 2);
    const cBeam::sShape shape = beam->Shape();
    EXPECT_EQ(shape.stems.size(), 2u);
    EXPECT_FALSE(shape.lines.empty());
    beam->Draw();
    cMusicBase::sCmdExport record;
    beam->OnExport(&record);
}

}  // namespace
