// Scores built with the palette's tools as a user builds them: staffs of
// several parts (one of them on the percussion channel), clefs and key
// signatures clicked onto the staffs, notes clicked with the note tools,
// accidentals clicked onto notes, ties, beams and tuplets dragged over
// notes and grace notes clicked onto notes that carry an accidental.  Each
// score comes with its name and its builder, which builds it on an empty
// score; the tests run a command over each and compare what it plays.
//
// The hand works the document root as the score window does: the press
// with the tool in hand, moves while the button is down and the release.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/edit_session.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc_base.h"

namespace test {

// The mouse on the score as the user works it.
class cScoreHand {
public:
    cScoreHand(ScoreObject &score, cGraphDvcBase &window) : root(score), device(window) {}

    // The button pressed at the point with the tool in hand; answers what
    // the press took (placed or picked).
    cPObjPoint *Press(int16_t tool, int32_t px, int32_t py) {
        device.StoreMousePos(px, py);
        return root.OnMouseDown(EditSession(), tool, px, py);
    }
    void MoveTo(int32_t mx, int32_t my) {
        device.StoreMousePos(mx, my);
        root.OnMouseMove(EditSession(), mx, my);
    }
    // The release, which leaves nothing selected.
    void Release() {
        root.OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    cPObjPoint *Click(int16_t tool, int32_t px, int32_t py) {
        cPObjPoint *taken = Press(tool, px, py);
        Release();
        return taken;
    }
    // The tool clicked on the symbol (an accidental, a dot or a grace note
    // onto a note).
    cPObjPoint *ClickOn(int16_t tool, cPObjPoint *on) { return Click(tool, on->GetX() + 2, on->GetY()); }
    // A two-ended tool pressed on the first note and its far corner dragged
    // over each later note's head.
    void Drag(int16_t tool, const std::vector<cPObjPoint *> &over) {
        cPObjPoint *made = Press(tool, over[0]->GetX() + 2, over[0]->GetY());
        auto *scaled = dynamic_cast<ScaledObject *>(made);
        for (size_t i = 1; scaled && i < over.size(); ++i) {
            const int32_t cornerX = made->GetX() + scaled->GetSizeWidth();
            const int32_t cornerY = made->GetY() + scaled->GetSizeHeight();
            MoveTo(over[i]->GetX() + 2 + made->GetHandleX() - cornerX, over[i]->GetY() + made->GetHandleY() - cornerY);
        }
        Release();
    }

private:
    ScoreObject &root;
    cGraphDvcBase &device;
};

// The builders of the scores, each on the score given (emptied before).
class cToolBuiltScores {
public:
    using tBuilder = std::function<void()>;
    using tScores = std::vector<std::pair<std::string, tBuilder>>;

    // The part on the percussion channel that the drum staffs play.
    static constexpr const char16_t *kDrumPart = u"Drums";

    cToolBuiltScores(ScoreObject &score, cGraphDvcBase &window) : root(score), hand(score, window) {}

    cScoreHand &Hand() { return hand; }

    // A staff of the part (made when the list lacks it: the percussion
    // channel for kDrumPart) dropped with the staff tool at the top line y,
    // its start clef and key clicked onto its header and, unless left out,
    // a 4/4 time.  A
    // drum staff keeps the percussion clef its part gives it.
    StaffObject *NewStaff(int32_t top, const char16_t *part = u"Part 1", int16_t clef = ClefG::kClassId,
                          int16_t key = KeySigC::kClassId, bool time = true) {
        gCurrentTemplateIndex = uint16_t(PartIndex(part));
        auto *staff = new StaffObject;
        staff->SetPosition(0, top);
        if (!root.InsertChild(staff)) {
            delete staff;
            return nullptr;
        }
        staff->SetTemplateIndex(gCurrentTemplateIndex);
        const bool drums = staff->TemplateOf() && staff->TemplateOf()->IsPercussion();
        if (drums) {
            staff->SetStartClef(staff->ClefForPart(clef));
        } else {
            // A new staff starts in the treble clef and C major: only
            // another clef or key is clicked onto its header.
            if (clef != staff->GetStartClef()) hand.Click(clef, staff->GetX() + 6, StepY(staff, 4));
            if (key != staff->GetStartKey()) hand.Click(key, HeaderKeyX(staff), StepY(staff, 4));
        }
        if (time) hand.Click(Time44::kClassId, kTimeX, StepY(staff, 4));
        return staff;
    }
    // The y of the step n half spacings below the staff's top line.
    static int32_t StepY(StaffObject *staff, int32_t n) { return staff->GetY() + n * (staff->LineSpacing() / 2); }
    // Where a key signature clicked lands on the staff's header.
    static int32_t HeaderKeyX(StaffObject *staff) { return staff->HeaderKeyX() + 1; }

    // A note of the tool clicked at x on the step (half spacings below the
    // top line); answers the note placed.
    cPObjPoint *Note(StaffObject *staff, int16_t tool, int32_t px, int32_t step) {
        return hand.Click(tool, px, StepY(staff, step));
    }
    // Notes clicked along the staff from x on, `gap` apart, on the steps.
    std::vector<cPObjPoint *> Notes(StaffObject *staff, int16_t tool, int32_t from, const std::vector<int32_t> &steps,
                                    int32_t gap = 30) {
        std::vector<cPObjPoint *> out;
        for (size_t i = 0; i < steps.size(); ++i) out.push_back(Note(staff, tool, from + gap * int32_t(i), steps[i]));
        return out;
    }
    void Bar(StaffObject *staff, int32_t px) { hand.Click(kSingleBar, px, StepY(staff, 4)); }

    // The scores, by name.
    tScores Scores() {
        return {
            {"key signatures clicked onto the staff", [this] { KeysClicked(); }},
            {"every accidental, a bar line between", [this] { Accidentals(); }},
            {"grace notes on notes with accidentals", [this] { GraceNotesOnAccidentals(); }},
            {"ties, beams and tuplets", [this] { TiesBeamsTuplets(); }},
            {"a percussion staff under a pitched one", [this] { PercussionAndPitched(); }},
            {"several parts in other clefs and keys", [this] { SeveralParts(); }},
            {"ties across bar lines over every accidental", [this] { TiesAcrossBarLines(); }},
        };
    }

    // D major clicked onto the header, a change to B flat major and a bass
    // clef clicked into the staff further on.
    void KeysClicked() {
        StaffObject *s = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig2Sharp::kClassId);
        Notes(s, kQuarter, 100, {5, 3, 7, 0});
        Bar(s, 220);
        hand.Click(KeySig2Flat::kClassId, 240, StepY(s, 4));
        Notes(s, kQuarter, 270, {6, 2, 4, 9});
        Bar(s, 390);
        hand.Click(ClefF::kClassId, 405, StepY(s, 2));
        Notes(s, kQuarter, 430, {4, 8, 1, 6});
    }
    // Each accidental on a note, then (after a single sign) a note of the
    // same letter without one, which the measure's memory alters; the bar
    // line ends it.  A double sign transposed where it would need a third
    // goes on to the next letter, and a plain note after it would keep the
    // old letter's memory: no such note is written here.
    void Accidentals() {
        StaffObject *s = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig1Flat::kClassId);
        int32_t px = 100;
        const int32_t steps[] = {5, 3, 6, 7, 2};
        for (size_t i = 0; i < std::size(kAccidentals); ++i) {
            cPObjPoint *note = Note(s, kQuarter, px, steps[i]);
            hand.ClickOn(kAccidentals[i], note);
            const bool single = kAccidentals[i] != AccidDblFlatObject::kClassId &&
                                kAccidentals[i] != AccidDblSharpObject::kClassId;
            if (single) Note(s, kQuarter, px + 35, steps[i]);
            Bar(s, px + 65);
            px += 80;
        }
    }
    // The grace tool on notes that carry each accidental.
    void GraceNotesOnAccidentals() {
        StaffObject *s = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig2Sharp::kClassId);
        int32_t px = 110;
        const int32_t steps[] = {5, 3, 6, 7, 2};
        for (size_t i = 0; i < std::size(kAccidentals); ++i) {
            cPObjPoint *note = Note(s, kQuarter, px, steps[i]);
            hand.ClickOn(kAccidentals[i], note);
            hand.ClickOn(cGraceNote::kClassId, note);
            Bar(s, px + 45);
            px += 70;
        }
    }
    void TiesBeamsTuplets() {
        StaffObject *s = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig3Flat::kClassId);
        hand.Drag(cTieBeg::kClassId, Notes(s, kQuarter, 100, {5, 5}));
        hand.Drag(cBeam::kClassId, Notes(s, kEighth, 170, {4, 6, 3, 5}, 25));
        Bar(s, 280);
        std::vector<cPObjPoint *> three = Notes(s, kEighth, 300, {7, 5, 3}, 25);
        hand.ClickOn(AccidSharpObject::kClassId, three[1]);
        hand.Drag(cTupletBeg::kClassId, three);
        hand.Drag(cTieBeg::kClassId, Notes(s, kHalf, 390, {6, 6}, 50));
    }
    // A drum staff beside a treble one; the drums' notes are clicked like
    // any.
    void PercussionAndPitched() {
        StaffObject *upper = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig1Sharp::kClassId);
        StaffObject *drums = NewStaff(200, kDrumPart);
        Notes(upper, kQuarter, 100, {5, 3, 7, 6});
        Notes(drums, kQuarter, 100, {5, 3, 7, 1});
        Bar(upper, 220);
        Bar(drums, 220);
        hand.ClickOn(AccidFlatObject::kClassId, Note(upper, kHalf, 240, 4));
        hand.Drag(cBeam::kClassId, Notes(drums, kEighth, 240, {3, 5, 3, 5}, 20));
    }
    // Three parts: a treble in E major, an alto staff in A flat major and a
    // bass staff in G major.
    void SeveralParts() {
        StaffObject *a = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig4Sharp::kClassId);
        StaffObject *b = NewStaff(200, u"Part 2", ClefAlto::kClassId, KeySig4Flat::kClassId);
        StaffObject *c = NewStaff(300, u"Part 3", ClefF::kClassId, KeySig1Sharp::kClassId);
        Notes(a, kQuarter, 100, {1, 5, 8, 3});
        Notes(b, kHalf, 100, {4, 6}, 60);
        Notes(c, kEighth, 100, {2, 6, 9, 3, 5, 7, 4, 1}, 15);
        hand.ClickOn(AccidNaturalObject::kClassId, Note(b, kQuarter, 240, 5));
    }
    // In D major, for each accidental: a note that carries it and two
    // more of its letter, the second tied over the bar line to a note that
    // carries the sign again.  After a single sign the two sound by the
    // measure's memory; a double sign is written on each.  The note tied
    // over shares its measure with the next sign's notes.
    void TiesAcrossBarLines() {
        StaffObject *s = NewStaff(100, u"Part 1", ClefG::kClassId, KeySig2Sharp::kClassId);
        int32_t px = 100;
        const int32_t steps[] = {5, 3, 6, 7, 2};
        for (size_t i = 0; i < std::size(kAccidentals); ++i) {
            const int16_t sign = kAccidentals[i];
            const bool single = sign != AccidDblFlatObject::kClassId && sign != AccidDblSharpObject::kClassId;
            std::vector<cPObjPoint *> n = Notes(s, kQuarter, px, {steps[i], steps[i], steps[i]}, 35);
            for (size_t k = 0; k < n.size(); ++k)
                if (k == 0 || !single) hand.ClickOn(sign, n[k]);
            Bar(s, px + 95);
            cPObjPoint *over = Note(s, kQuarter, px + 120, steps[i]);
            hand.ClickOn(sign, over);
            hand.Drag(cTieBeg::kClassId, {n[2], over});
            px += 155;
        }
    }

    // Where the time signature goes.
    static constexpr int32_t kTimeX = 80;
    static constexpr int16_t kQuarter = Note14::kClassId;
    static constexpr int16_t kEighth = Note18::kClassId;
    static constexpr int16_t kHalf = Note12::kClassId;
    static constexpr int16_t kSingleBar = 166;
    static constexpr int16_t kAccidentals[] = {AccidFlatObject::kClassId, AccidSharpObject::kClassId,
                                               AccidDblFlatObject::kClassId, AccidDblSharpObject::kClassId,
                                               AccidNaturalObject::kClassId};

private:
    // The index of the part of that name, added to the list when missing.
    static int32_t PartIndex(const char16_t *part) {
        if (!gStaffTemplates) cStaffBase::MakeDefaultTemplates();
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i)
            if (gStaffTemplates->At(i)->name == part) return i;
        auto *t = new cStaffBase::sTemplate(part);
        if (std::u16string(part) == kDrumPart) t->channel = 9;
        else t->channel = uint16_t(gStaffTemplates->Count());
        gStaffTemplates->Append(t);
        return gStaffTemplates->Count() - 1;
    }

    ScoreObject &root;
    cScoreHand hand;
};

}  // namespace test
