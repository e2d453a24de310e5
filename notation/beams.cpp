// Beams: which notes a beam takes, where its line lies, the lines and stems
// it draws, how a drag tilts, stretches or extends it, how the stem command
// flips it, how it shortens the walk's step, and its class data.
#include "notation/beams.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "notation/chords.h"
#include "notation/notes.h"
#include "notation/staff_services.h"
#include "platform/version_word.h"
#include "ui/graph_dvc.h"

int16_t gBeamThickness = cBeam::kDefaultThickness;
int16_t gBeamGap = cBeam::kDefaultGap;
int16_t gBeamMinWidth = cBeam::kDefaultMinWidth;

namespace {

// A whole note and longer never stand under a beam.
constexpr uint32_t kLongestBeamed = 1920;
// A note longer than this under a beam, or one whose head lies beyond the
// beam line, holds the walk back only until the next note's step (at most
// an eighth).
constexpr int32_t kLongestPlainStep = 479;
constexpr int32_t kEighthTicks = 240;
// The far-end drag looks at owners by their own hit flags and passes over
// ties, beams and the chord bit's holders.
constexpr uint32_t kFarEndExcluded = kTypeTie | kTypeBeam | kTypeChord;
constexpr uint32_t kBeamWant = kTypeOrnament | kTypeNote;

// The chord a tie's end stands in as a member, up the units that hold it;
// null where it stands in none.
cPObjOwnBase *ChordHolding(cPObjPoint *link) {
    for (cPObjOwnBase *around = link ? link->FindOwner(0, 0) : nullptr; around; around = around->FindOwner(0, 0)) {
        if (around->GetTypeId() == cMusicBase::kChordTypeId) return around;
        if (!around->IsUnit()) return nullptr;
    }
    return nullptr;
}

// Whether the stem command of the pass turned a head the beam holds at this
// note: the note, or a member of its chord (a tie begun before the beam
// turns the member it ends at with it, and the chord stands half turned).
bool HeadTurnedIn(cPObjPoint *held, uint32_t pass) {
    if (MusicBitMapNote::TurnedIn(held, pass)) return true;
    cPObjOwnBase *chord = held ? AsOwner(held) : nullptr;
    if (!chord || chord->GetTypeId() != cMusicBase::kChordTypeId) return false;
    for (uint16_t i = 0; i < chord->GetChildSlots(); ++i)
        if (MusicBitMapNote::TurnedIn(chord->GetChild(i), pass)) return true;
    return false;
}

// Whether every member of the chord points its stem the same way.
bool StemsPointOneWay(cPObjOwnBase &chord) {
    int32_t up = -1;
    for (uint16_t i = 0; i < chord.GetChildSlots(); ++i) {
        cMusicBase *member = AsMusic(chord.GetChild(i));
        if (!member) continue;
        if (up >= 0 && up != int32_t(member->IsStemUp())) return false;
        up = int32_t(member->IsStemUp());
    }
    return true;
}

// The beam line at x across a width that may have come from a file as 0.
int32_t LineYAt(int32_t bx, int32_t by, int32_t w, int32_t h, int32_t px) {
    const int64_t across = int64_t(px) - bx;
    return int32_t(by + across * h / std::max(w, 1));
}

// Whether the stem command of the pass turned the far note of one of the
// ties while the note the tie begins at stayed, pointing the other way.  A
// note held at the end of a tie begun before the beam turns only with that
// tie, yet the tie begun at it still turns its own far note: the chain is
// left half turned, the beam's notes pointing both ways, and reversed
// later, the turned note's head stands beyond the line.  A start that
// already stood the way its far note turned (a beam before this one set it
// through its own ties) leaves the chain whole: the far note turned with
// the chord under this beam that holds it.
bool TurnedPastAHeldStart(const std::vector<cDblEndLink *> &links, uint32_t pass) {
    for (cDblEndLink *link : links) {
        if (!MusicBitMapNote::TurnedIn(link->Note(), pass) || MusicBitMapNote::TurnedIn(link->GetBegin(), pass))
            continue;
        MusicBitMapNote *start = MusicBitMapNote::HeldNote(link->GetBegin());
        if (!start || start->IsStemUp() != MusicBitMapNote::HeldNote(link->Note())->IsStemUp()) return true;
    }
    return false;
}

// Whether the head lies on the far side of the beam line from the stem's
// side: the stem does not reach the beam the usual way.
bool HeadBeyondLine(cMusicBase *note, int32_t lineY) {
    const int32_t ny = note->GetY();
    return note->IsStemUp() ? ny < lineY : lineY < ny;
}

// The step a beamed note holds the walk for: after a note whose head lies
// beyond the beam line, or a long one, the next note starts at most an
// eighth (or its own step) later.  A next note of no duration (a picture
// note of a file) would clear every pending end: it sets no limit.
int32_t HeldStep(cMusicBase &note, int32_t lineY, cMusicBase *next) {
    const int32_t step = note.GetTimeStep();
    if (!next || !(HeadBeyondLine(&note, lineY) || step > kLongestPlainStep)) return step;
    const int32_t nextStep = next->GetTimeStep();
    return nextStep > 0 ? std::min(kEighthTicks, nextStep) : step;
}

// The walk's step for a beamed note (HeldStep); then the note exports
// itself.
tStatus ExportBeamed(cMusicBase &holder, cMusicBase &note, int32_t lineY, cMusicBase *next,
                     cMusicBase::sCmdExport *record) {
    holder.AssignTime(note.GetTimeStep());
    const int32_t step = HeldStep(note, lineY, next);
    if (step != note.GetTimeStep()) holder.SetCurrentTime(holder.GetCurrentTime(), step);
    if (record) record->timeStep = step;
    const tStatus result = note.OnCommand(kCmdExport, nullptr, record);
    if (record) record->timeStep = step;
    return result;
}

// A run of notes carrying one level.
struct sRun {
    int32_t start = -1;
    int32_t end = -1;
    int32_t x0 = 0;
    int32_t x1 = 0;
};

}  // namespace

bool TakesBeamNote(cPObjBase *obj, const cPObjPoint *own, int16_t askedAs) {
    if (!obj || obj == own) return false;
    if (!(obj->GetTypeFlags(askedAs) & kTypeNote)) return false;
    cMusicBase *note = AsMusic(obj);
    // A note of no duration (the picture classes of files, a grace note's
    // begin) has no level to carry.
    const uint32_t base = note ? uint32_t(note->GetBaseDuration()) : 0;
    if (base == 0 || base >= kLongestBeamed) return false;
    return (obj->GetInheritedTypeFlags() & kTypeBeam) == 0;
}

// ---- cBeam ---------------------------------------------------------------------------

cBeam::cBeam() : extentBelow(gBeamThickness), extentAbove(-gBeamThickness) {
    unit = 1;
    y = gBeamThickness;
    width = gBeamMinWidth + gBeamThickness;
    height = 1;
}

int32_t cBeam::GetBeamYAt(int32_t px) { return LineYAt(x, y, width, height, px); }

int32_t cBeam::GetStemEndY(cMusicBase *note) {
    if (!note) return y;
    const int32_t step = note->GetTimeStep();
    // Each line beyond the first moves the stem end towards the beam.  A step
    // of 0 (a grace note's begin, a picture note) takes no room.
    int32_t e = 0;
    if (step > 0 && step < kEighthTicks)
        e = (gBeamThickness + gBeamGap) * (BitWidth(uint32_t(kEighthTicks / step)) - 1);
    const int32_t end = note->GetStemFlipY();
    return note->IsStemUp() ? end - e : end + e;
}

uint16_t cBeam::NoteCount() { return uint16_t((Held() ? 1 : 0) + GetLinkCount()); }

cMusicBase *cBeam::HolderAt(uint16_t index) {
    if (!Held()) return nullptr;
    if (index == 0) return this;
    return GetLink(int16_t(index - 1));
}

cMusicBase *cBeam::NoteAt(uint16_t index) {
    if (index == 0) return Held();
    cDblEndLink *link = GetLink(int16_t(index - 1));
    return link ? AsMusic(link->Note()) : nullptr;
}

// ---- Class data ----------------------------------------------------------------------

bool cBeam::SetClassValues(int32_t thickness, int32_t gap, int32_t minWidth) {
    // A beam drawn with no line width, no gap, or a width the line position
    // is divided by, would be drawn wrong or not at all.
    if (thickness < 1 || gap < 1 || minWidth < 2 || thickness > INT16_MAX || gap > INT16_MAX ||
        minWidth > INT16_MAX) {
        gBeamThickness = kDefaultThickness;
        gBeamGap = kDefaultGap;
        gBeamMinWidth = kDefaultMinWidth;
        return false;
    }
    gBeamThickness = int16_t(thickness);
    gBeamGap = int16_t(gap);
    gBeamMinWidth = int16_t(minWidth);
    return true;
}

int32_t cBeam::ResetClassData() {
    SetClassValues(kDefaultThickness, kDefaultGap, kDefaultMinWidth);
    return cDblEnd::ResetClassData();
}

int32_t cBeam::LoadClassData(cBinaryFileBase *file, int32_t size) {
    if (!file || size < 6 || file->BytesLeft() < 6) return 0;
    uint16_t values[3] = {};
    for (uint16_t &v : values)
        if (file->ReadU16(v) < 0) return 0;
    SetClassValues(int16_t(values[0]), int16_t(values[1]), int16_t(values[2]));
    if (MaskVersion(gFileVersion) < kVersionMinWidth5) gBeamMinWidth = kOldMinWidth;
    return 0;
}

void cBeam::SaveClassData(cBinaryFileBase *file) {
    if (!file) return;
    cDblEnd::FitSerialsToFile();
    file->WriteU16(uint16_t(gBeamThickness));
    file->WriteU16(uint16_t(gBeamGap));
    file->WriteU16(uint16_t(gBeamMinWidth));
}

void cBeam::ExportClassData(std::ostream &stream) {
    cDblEnd::FitSerialsToFile();
    stream << " = " << unsigned(gDblEndSerial) << ", " << gBeamThickness << ", " << gBeamGap << ", "
           << gBeamMinWidth;
}

tStatus cBeam::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    // The serial counter is the program's own: begins read get new serials.
    in.Expect(u"=");
    in.ReadUnsigned16();
    int32_t values[3] = {};
    for (int32_t &v : values) {
        in.Expect(u",");
        v = in.ReadInt();
    }
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    SetClassValues(values[0], values[1], values[2]);
    return 0;
}

// ---- Taking notes --------------------------------------------------------------------

cPObjPoint *cBeam::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj) return nullptr;
    // A later note sounds after the first: one the walk plays with it is
    // a chord tone, no member.
    cMusicBase *own = Held();
    if (own && !group_building::FollowsColumnOf(AsMusic(obj), own)) return nullptr;
    if (!TakesBeamNote(obj, attached, GetTypeId())) return nullptr;
    return AsPoint(obj);
}

uint16_t cBeam::CountMember(const cPObjBase *obj, uint32_t flags) {
    uint32_t count = obj && obj == attached ? 1 : 0;
    for (cDblEndLink *link : LinksCopy()) {
        if (link == obj || link->Note() == obj) ++count;
        if (flags == kCountInOwners)
            if (auto *inner = dynamic_cast<cPObjOwnBase *>(link->Note())) count += inner->CountMember(obj, flags);
    }
    return uint16_t(std::min<uint32_t>(count, UINT16_MAX));
}

tStatus cBeam::CheckNotEmpty() { return Held() && GetLinkCount() > 0 ? 0 : kFailed; }

cPObjPoint *cBeam::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? static_cast<cPObjPoint *>(obj->GetOuterUnit(kBeamWant, kTypeTie | kTypeBeam)) : nullptr;
}

bool cBeam::InsertChild(cPObjPoint *child) {
    if (!child || AcceptsChild(child, 0) != child) return false;
    if (!Held()) {
        if (!cDblEnd::InsertChild(child)) return false;
        cMusicBase *note = Held();
        x = child->GetX();
        y = note->GetStemFlipY() + (note->IsStemUp() ? -gBeamThickness : gBeamThickness);
        return true;
    }
    // The line keeps its slope and length while the note joins.
    const int32_t keptWidth = width, keptHeight = height;
    if (!cDblEnd::InsertChild(child)) return false;
    width = keptWidth;
    height = keptHeight;
    Recalculate();
    return true;
}

bool cBeam::Recalculate() {
    if (!Held() || GetLinkCount() == 0) return false;
    x = attached->GetX();
    cDblEndLink *last = GetLink(int16_t(GetLinkCount() - 1));
    // The link's own field only: the note already stands where it stands,
    // and a link moved as an owner would take it along.
    if (last->Note()) last->cPObjBase::SetX(last->Note()->GetX());
    const int64_t right = last->GetStemX(y + height);
    width = Saturate(std::max<int64_t>(right - x + 1, gBeamMinWidth));
    return true;
}

// ---- Geometry and drawing ------------------------------------------------------------

int32_t cBeam::HitTest(int32_t px, int32_t py) {
    const int64_t left = int64_t(GetLeft()) - 2, right = int64_t(GetRight()) + 2;
    const int64_t top = int64_t(GetTop()) - 2, bottom = int64_t(GetBottom()) + 2;
    return px >= left && px <= right && py >= top && py <= bottom ? 1 : 0;
}

int32_t cBeam::GetTop() { return Saturate(int64_t(cDblEnd::GetTop()) + extentAbove); }
int32_t cBeam::GetBottom() { return Saturate(int64_t(cDblEnd::GetBottom()) + extentBelow); }

void cBeam::CopyFrom(const cPObjBase &other) {
    cDblEnd::CopyFrom(other);
    if (auto *from = dynamic_cast<const cBeam *>(&other)) {
        extentBelow = from->extentBelow;
        extentAbove = from->extentAbove;
    }
}

cBeam::sShape cBeam::Shape() {
    const int32_t T = gBeamThickness, G = gBeamGap;
    const int32_t bx = x, by = y, W = std::max(width, 1), H = height;
    sShape shape;
    int64_t below = 0, above = INT32_MAX;
    sRun runs[kLevels];
    const int32_t n = NoteCount();
    int32_t step = T + G, offset = T, target = by;
    for (int32_t i = 0; i < n; ++i) {
        cMusicBase *note = NoteAt(uint16_t(i));
        cMusicBase *holder = HolderAt(uint16_t(i));
        if (!note || !holder) continue;
        uint32_t d = std::min<uint32_t>(kEighthTicks, uint32_t(note->GetBaseDuration()));
        if (i < n - 1 && (HeadBeyondLine(note, by) || uint32_t(note->GetBaseDuration()) > uint32_t(kLongestPlainStep))) {
            cMusicBase *next = NoteAt(uint16_t(i + 1));
            if (next) d = std::min<uint32_t>(d, uint32_t(next->GetTimeStep()));
        }
        if (i == 0) {
            // The beam below the first head: its lines climb towards the
            // heads.
            const bool below0 = note->GetY() < by;
            step = below0 ? -(T + G) : T + G;
            offset = below0 ? -T : T;
            target = below0 ? std::max(by, by + H) : std::min(by, by + H);
        }
        for (int32_t j = 0; j < kLevels; ++j) {
            sRun &run = runs[j];
            const uint32_t k = 1u << j;
            if (d / 15 <= 2 * k - 1) {
                const int32_t stemX = holder->GetStemX(target);
                if (run.start < 0) {
                    run.start = i;
                    run.x0 = stemX;
                    run.x1 = Saturate(int64_t(stemX) + W - 1);
                } else {
                    run.x1 = stemX;
                }
                run.end = i;
            }
            if (run.start >= 0 && (i != run.end || i == n - 1)) {
                if (run.start == run.end && n >= 2) {
                    bool left = run.start == n - 1;
                    if (run.start > 0 && run.start < n - 1) {
                        cMusicBase *before = NoteAt(uint16_t(run.start - 1));
                        if (note->GetBaseDuration() % 22 != 0)
                            left = true;
                        else
                            left = before && before->GetTimeStep() % 22 == 0 && run.start % 2 == 1;
                    }
                    if (left) {
                        run.x1 = run.x0;
                        run.x0 -= kStubLength;
                    } else {
                        run.x1 = run.x0 + kStubLength;
                    }
                }
                if (run.end == n - 1) run.x1 = Saturate(int64_t(bx) + W - 1);
                const int64_t level = int64_t(by) + offset + int64_t(4 - j) * step;
                const int64_t y0 = (int64_t(run.x0) - bx) * H / W + level;
                const int64_t y1 = (int64_t(run.x1) - bx) * H / W + level;
                below = std::max({below, y0, y1}) + T;
                above = std::min({above, y0, y1}) - T;
                if (above > int64_t(by) + 2 * H || above < int64_t(by) - 2 * H) ++above;
                shape.lines.push_back({j, run.x0, Saturate(y0), run.x1, Saturate(y1)});
                run.start = -1;
            }
            if (j == kLevels - 1) {
                const int64_t stemX = holder->GetStemX(target);
                shape.stems.push_back({holder, Saturate(int64_t(by) + (stemX - bx) * H / W + offset)});
            }
        }
    }
    below -= by;
    if (H > 0) below -= H;
    above -= by;
    if (H < 0) above -= H;
    shape.extentBelow = Saturate(std::max<int64_t>(below, 0));
    shape.extentAbove = Saturate(std::min<int64_t>(above, 0));
    return shape;
}

cPObjPoint *cBeam::Draw() {
    const sShape shape = Shape();
    extentBelow = shape.extentBelow;
    extentAbove = shape.extentAbove;
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w) return this;
    const int32_t kept = w->SetLineWidth(gBeamThickness);
    for (const sLine &line : shape.lines) {
        w->SetLineWidth(gBeamThickness);
        w->DrawLine(line.x0, line.y0, line.x1, line.y1);
    }
    w->SetLineWidth(kept);
    // Each holder draws its note's stem, in the selection colour when the
    // note is selected.
    for (const sStem &stem : shape.stems) stem.holder->DrawStem(stem.toY, 0);
    return this;
}

int32_t cBeam::AutoArrange() {
    // A beam whose first note a file lost lines up on the notes it still
    // has, from the first of its links.
    cMusicBase *first = Held();
    int16_t link = 0;
    for (; !first && link < GetLinkCount(); ++link)
        if (cDblEndLink *l = GetLink(link)) first = AsMusic(l->Note());
    if (!first) return 0;
    const bool up = first->IsStemUp();
    int32_t placed = GetStemEndY(first);
    for (; link < GetLinkCount(); ++link)
        if (cDblEndLink *l = GetLink(link))
            if (cMusicBase *note = AsMusic(l->Note())) {
                const int32_t end = GetStemEndY(note);
                placed = up ? std::min(placed, end) : std::max(placed, end);
            }
    y = placed;
    height = 0;
    Recalculate();
    return 0;
}

void cBeam::LayOnStems() {
    cMusicBase *first = Held();
    const uint16_t n = NoteCount();
    cMusicBase *last = n > 1 ? NoteAt(uint16_t(n - 1)) : nullptr;
    // A tuplet's rest has no stem to end at.
    auto isNote = [](cMusicBase *m) { return m && (m->GetTypeFlags(0) & kTypeNote) != 0; };
    if (!isNote(first) || !isNote(last)) return;
    const bool up = first->IsStemUp();
    const int64_t offset = int64_t(y) - GetStemEndY(first);
    InvalidateBefore();
    height = Saturate(int64_t(GetStemEndY(last)) - GetStemEndY(first));
    y = Saturate(GetStemEndY(first) + offset);
    Recalculate();
    // A note between them whose stem end lies beyond the line (a peak under
    // a rising line) would get a stem shorter than its own, or none.
    int64_t shift = 0;
    for (uint16_t i = 1; i + 1 < n; ++i) {
        cMusicBase *note = NoteAt(i);
        cMusicBase *holder = HolderAt(i);
        if (!isNote(note) || !holder || note->IsStemUp() != up) continue;
        const int64_t lineY = int64_t(GetBeamYAt(holder->GetStemX(y))) - offset;
        const int64_t end = GetStemEndY(note);
        shift = up ? std::min(shift, end - lineY) : std::max(shift, end - lineY);
    }
    y = Saturate(int64_t(y) + shift);
    InvalidateAfter();
}

// ---- Editing -------------------------------------------------------------------------

cPObjPoint *cBeam::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    notesAtDrag = NoteCount();
    return cDblEnd::BeginDrag(px, py, hitKind);
}

cPObjPoint *cBeam::EndDrag() {
    if (NoteCount() > notesAtDrag && NoteCount() > 1) LayOnStems();
    notesAtDrag = NoteCount();
    return cDblEnd::EndDrag();
}

void cBeam::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    if (mode == kEditMove) {
        cDblEnd::MoveInMode(dx, dy, mode);
        return;
    }
    const int32_t handleX = HandleXIn(mode), handleY = HandleYIn(mode);
    InvalidateBefore();
    width = Saturate(std::max<int64_t>(int64_t(width) + dx, GetMinWidth()));
    // A short beam moves; a longer one tilts and reaches for a note.
    if (width > gBeamMinWidth + 2) {
        height = Saturate(int64_t(height) + dy);
        TakeNoteAtFarEnd();
    } else {
        y = Saturate(int64_t(y) + dy);
    }
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, HandleXIn(mode) - handleX, HandleYIn(mode) - handleY);
}

void cBeam::TakeNoteAtFarEnd() {
    cPObjOwnBase *staff = owner ? owner->FindOwner(kStaffTypeId, 0) : nullptr;
    if (owner && owner->GetTypeId() == kStaffTypeId) staff = owner;
    if (!staff) return;
    cPObjPoint *hit = staff->HitTestChildren(ReachX(x + width), ReachY(y + height), 0, kHitOwnersFlags,
                                             kFarEndExcluded, this);
    cPObjPoint *note = hit ? ResolveAttachTarget(hit) : nullptr;
    if (!note || note == this || !TakesAtFarEnd(note)) return;
    if (CountMember(note, kCountInOwners) != 0) return;
    // A symbol the beam refuses is left where it is, untouched.
    if (AcceptsChild(note, 0) != note) return;
    if (gCurrentScoreWindow) gCurrentScoreWindow->LogMousePos();
    cPObjOwnBase *home = note->FindOwner(0, 0);
    if (home && !home->IsUnit()) {
        // Out of its owner first: the beam's new link takes its place in
        // the beam's owner.  A chord or a note with its attachments moves
        // whole (detached, a unit would dissolve and be freed).
        group_building::MoveInto(note, this, true);
        return;
    }
    InsertChild(note);
}

bool cBeam::TakesAtFarEnd(cPObjPoint *obj) { return (obj->GetTypeFlags(0) & kTypeNote) != 0; }

// ---- Commands ------------------------------------------------------------------------

int32_t cBeam::DirectionByPosition() {
    cStaffServices *staff = StaffServicesOf(this);
    if (!staff) return kStemsByPosition;
    const int64_t middle = (int64_t(staff->GetTopLineY()) + staff->GetBottomLineY()) / 2;
    // The note furthest from the middle line decides: above it (or on it)
    // the stems point down, below it up.
    int64_t furthest = -1, furthestY = middle;
    for (uint16_t i = 0; i < NoteCount(); ++i)
        if (cMusicBase *note = NoteAt(i)) {
            const int64_t distance = std::abs(int64_t(note->GetHeadY()) - middle);
            if (distance > furthest) {
                furthest = distance;
                furthestY = note->GetHeadY();
            }
        }
    return furthestY <= middle ? kStemsAllDown : kStemsAllUp;
}

tStatus cBeam::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId != kCmdStems || !record || MatchesMask(mask) < 0) return cDblEnd::OnCommand(commandId, mask, record);
    auto *stems = static_cast<sCmdStem *>(record);
    if (stems->direction == kStemsByPosition) {
        stems->direction = DirectionByPosition();
        if (stems->direction == kStemsByPosition) return 0;
        const tStatus result = OnCommand(commandId, mask, record);
        stems->direction = kStemsByPosition;
        return result;
    }
    if (Held()) stems->firstNoteY = Held()->GetY();
    stems->moved = 0;
    // A head of the other stem side is of another width, and the walk's
    // tolerance with it: notes turned together could come to sound as one
    // time step, or one step part.  Such a beam keeps its stems as they were.
    cPObjOwnBase *home = FindOwner(0, 0);
    cDblEndLink *lastLink = GetLinkCount() > 0 ? GetLink(int16_t(GetLinkCount() - 1)) : nullptr;
    const auto [from, to] = home ? group_building::StepWindow(home, home->FindChildIndex(this),
                                                              lastLink ? home->FindChildIndex(lastLink) : -1)
                                 : std::pair<int32_t, int32_t>(0, -1);
    const std::vector<bool> steps = group_building::StepOpenings(home, from, to);
    const std::vector<bool> wasUp = StemsUp();
    const std::vector<std::pair<cDblEndLink *, bool>> tiedOnWasUp = TiedOnStemsUp();
    // Format > Beams settles a beam it built its own way (SettleAsBuilt).
    std::vector<group_building::sLetterSide> sides;
    if (!stems->oneGroup) sides = LetterSides();
    // A note a tie's end holds, or a chord's member, may have turned with
    // its tie already in this pass: the walk the beam keeps is then each
    // note's own step, as a beam's line normally times them, not the step
    // the half-turned notes read against the line now.
    std::vector<int32_t> walked = WalkSteps();
    for (uint16_t i = 0; i + 1 < NoteCount(); ++i)
        if (HeadTurnedIn(AsPoint(NoteAt(i)), stems->pass))
            for (uint16_t j = 0; j + 1 < NoteCount() && j < walked.size(); ++j)
                if (cMusicBase *note = NoteAt(j)) walked[j] = note->GetTimeStep();
    // The beam's own turn comes after its notes turned, once.
    turningNotes = true;
    const tStatus result = cDblEnd::OnCommand(commandId, mask, record);
    if (group_building::StepOpenings(home, from, to) != steps) {
        TurnStemsBack(wasUp, stems->direction);
        TurnTiedOnBack(tiedOnWasUp);
        turningNotes = false;
        Recalculate();
        return result;
    }
    turningNotes = false;
    OnSetStem(stems);
    if (stems->moved) {
        AutoArrange();
        InvalidateAfter();
    }
    KeepWalkSteps(walked);
    // The line on the heads' other side sorts the beam, or a link, past a
    // note of its column that shares a letter with the note it holds, one of
    // the two signed: saved and opened, the sign would reach the other note.
    // That note keeps its side.
    for (const group_building::sLetterSide &side : sides) group_building::KeepLetterSide(side);
    return result;
}

void cBeam::KeepWalkSteps(const std::vector<int32_t> &steps) {
    // The line lies by the first note's stem.  Where the notes point both
    // ways (a note a tie's end holds turns only with its tie), the line laid
    // so may pass a head of a note pointing the other way that it stood
    // short of, or the reverse, and the walk would time the note after it
    // otherwise.  The line lies level at the nearest height where the walk
    // times every note as before.
    if (WalkSteps() == steps) return;
    const int32_t keptY = y, keptHeight = height;
    std::vector<int32_t> heights;
    for (uint16_t i = 0; i < NoteCount(); ++i)
        if (cMusicBase *note = NoteAt(i))
            for (int32_t d = -1; d <= 1; ++d) heights.push_back(Saturate(int64_t(note->GetY()) + d));
    std::stable_sort(heights.begin(), heights.end(), [keptY](int32_t a, int32_t b) {
        return std::abs(int64_t(a) - keptY) < std::abs(int64_t(b) - keptY);
    });
    InvalidateBefore();
    height = 0;
    for (int32_t h : heights) {
        y = h;
        if (WalkSteps() == steps) {
            Recalculate();
            InvalidateAfter();
            return;
        }
    }
    y = keptY;
    height = keptHeight;
    Recalculate();
    InvalidateAfter();
}

std::vector<bool> cBeam::StemsUp() {
    std::vector<bool> up;
    for (uint16_t i = 0; i < NoteCount(); ++i) up.push_back(NoteAt(i) && NoteAt(i)->IsStemUp());
    return up;
}

void cBeam::TurnStemsBack(const std::vector<bool> &wasUp, int32_t turnedBy) {
    // Back the way the stems went: a tie takes its arc to its notes' other
    // side only when they are reversed, and stays when they are set up or
    // down.  Reversed back after they were set, the arc went over, and its
    // far end with it, where it may be a chord's member between the others.
    // The notes to turn are read first, and all turn in one pass: a tie
    // turned back with its start may have turned a member of a chord after
    // it already, and that chord then still turns back, judging its voices
    // by its members as they stood.
    const uint32_t pass = sCmdStem().pass;
    std::vector<uint16_t> turned;
    for (uint16_t i = 0; i < NoteCount() && i < wasUp.size(); ++i)
        if (cMusicBase *note = NoteAt(i); note && note->IsStemUp() != wasUp[i]) turned.push_back(i);
    for (const uint16_t i : turned)
        if (cMusicBase *note = NoteAt(i)) {
            sCmdStem back(turnedBy == 1 ? 1 : wasUp[i] ? kStemsAllUp : kStemsAllDown);
            back.pass = pass;
            note->OnCommand(kCmdStems, nullptr, &back);
        }
}

std::vector<cDblEndLink *> cBeam::LinksOfTiesBegunHere() {
    // A tie begun at a chord's later member turns its far note as well: one
    // missed here stayed turned after the turn back, its chord half turned.
    std::vector<cDblEndLink *> links;
    std::vector<cPObjPoint *> todo;
    for (uint16_t i = NoteCount(); i > 0; --i) todo.push_back(AsPoint(NoteAt(uint16_t(i - 1))));
    while (!todo.empty()) {
        cPObjPoint *held = todo.back();
        todo.pop_back();
        cPObjOwnBase *unit = held ? AsOwner(held) : nullptr;
        if (!unit || !unit->IsUnit()) continue;
        if (auto *begin = dynamic_cast<cDblEnd *>(held); begin && !dynamic_cast<cBeam *>(held))
            for (uint16_t k = 0; k < begin->GetLinkCount(); ++k)
                if (cDblEndLink *link = begin->GetLink(int16_t(k))) links.push_back(link);
        for (uint16_t k = unit->GetChildSlots(); k > 0; --k) todo.push_back(unit->GetChild(uint16_t(k - 1)));
    }
    return links;
}

std::vector<std::pair<cDblEndLink *, bool>> cBeam::TiedOnStemsUp() {
    std::vector<std::pair<cDblEndLink *, bool>> up;
    for (cDblEndLink *link : LinksOfTiesBegunHere())
        if (cMusicBase *note = AsMusic(link->Note())) up.emplace_back(link, note->IsStemUp());
    return up;
}

void cBeam::TurnTiedOnBack(const std::vector<std::pair<cDblEndLink *, bool>> &wasUp) {
    // A tie's far note turns only with the tie's start.  Under the beam that
    // start may be a note the first turn set (a tie begun at the note after
    // a tied one): turned back through the tie before it, it stood as it had
    // and took no command of its own, and the far note, a member of the next
    // chord, stayed turned, that chord half turned.
    for (const auto &[link, up] : wasUp)
        if (cMusicBase *note = AsMusic(link->Note()); note && note->IsStemUp() != up) {
            sCmdStem back(up ? kStemsAllUp : kStemsAllDown);
            note->OnCommand(kCmdStems, nullptr, &back);
        }
}

bool cBeam::HoldsNoteSteps() {
    const std::vector<int32_t> steps = WalkSteps();
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (cMusicBase *note = NoteAt(uint16_t(i)); note && HolderAt(uint16_t(i)) && steps[i] != note->GetTimeStep()) return false;
    return true;
}

std::vector<int32_t> cBeam::WalkSteps() {
    std::vector<int32_t> steps;
    const uint16_t n = NoteCount();
    for (uint16_t i = 0; i < n; ++i) {
        cMusicBase *note = NoteAt(i);
        cMusicBase *holder = HolderAt(i);
        if (!note || !holder) {
            steps.push_back(0);
            continue;
        }
        const int32_t lineY = i == 0 ? y : GetBeamYAt(holder->GetX());
        steps.push_back(HeldStep(*note, lineY, NoteAt(uint16_t(i + 1))));
    }
    return steps;
}

std::vector<cBeam *> cBeam::BeamsTurnedWith() {
    std::vector<cBeam *> beams;
    auto take = [&](cPObjPoint *symbol) {
        cPObjOwnBase *around = symbol ? symbol->FindOwner(0, kTypeBeam) : nullptr;
        cBeam *beam = dynamic_cast<cBeam *>(around);
        if (auto *end = dynamic_cast<cBeamEnd *>(around)) beam = dynamic_cast<cBeam *>(end->GetBegin());
        if (beam && beam != this && std::find(beams.begin(), beams.end(), beam) == beams.end()) beams.push_back(beam);
    };
    for (cDblEndLink *link : LinksOfTiesBegunHere()) take(link);
    return beams;
}

std::vector<group_building::sLetterSide> cBeam::LetterSides() {
    std::vector<group_building::sLetterSide> sides;
    for (uint16_t i = 0; i < NoteCount(); ++i) {
        cPObjPoint *holder = AsPoint(HolderAt(i)), *note = AsPoint(NoteAt(i));
        if (!holder || !note) continue;
        const std::vector<group_building::sLetterSide> more = group_building::LetterSides(holder, {note});
        sides.insert(sides.end(), more.begin(), more.end());
    }
    return sides;
}

bool cBeam::CarriesLetterAcross() {
    for (uint16_t i = 0; i < NoteCount(); ++i) {
        cPObjPoint *holder = AsPoint(HolderAt(i)), *note = AsPoint(NoteAt(i));
        if (holder && note && group_building::CarriesLetterAcross(holder, {note})) return true;
    }
    return false;
}

std::vector<cPObjOwnBase *> cBeam::ChordsTurnedWith() {
    std::vector<cPObjOwnBase *> chords;
    for (cDblEndLink *link : LinksOfTiesBegunHere()) {
        cPObjOwnBase *chord = ChordHolding(link);
        bool ours = false;
        for (uint16_t i = 0; i < NoteCount() && chord; ++i) ours = ours || AsPoint(NoteAt(i)) == chord;
        if (chord && !ours && StemsPointOneWay(*chord) && std::find(chords.begin(), chords.end(), chord) == chords.end())
            chords.push_back(chord);
    }
    return chords;
}

bool cBeam::SettleAsBuilt() {
    // The stems point as the notes' place on the staff asks, whatever way
    // they pointed alone.  A note that cannot turn with the others (one a
    // tie's end holds turns only with its tie) would be left with its head
    // beyond the line, and the walk would cut the note before it short, or
    // hold on to an end no note has: the stems go back as they were, and a
    // beam that still cannot lie so goes.  A tie begun under the beam turns
    // its far notes too, which may stand under another beam (a tie over the
    // line's end into a beam of the next line, or into the first note of
    // the other voice's beam): where that beam's walk would change, the
    // stems go back as well.  Where such a far note is a member of a chord
    // of one voice outside the beam, the chord turns whole after it: it
    // takes no command of this beam's, and, left half turned, it would read
    // its members as two voices when its own beam sets its stems, turning
    // only itself while the ties begun at its members turned their far
    // notes.  Where the line would carry the first note or a link past a
    // note of its column with a sign of their letter (a line below the
    // heads sorts after the notes of its column), the sign would reach the
    // other note, or no longer reach its own: the stems go back and the
    // beam goes.  Left with its line on the other side, Stems reversed
    // would carry the note past.
    const std::vector<bool> wasUp = StemsUp();
    const std::vector<std::pair<cDblEndLink *, bool>> tiedOnWasUp = TiedOnStemsUp();
    const std::vector<cPObjOwnBase *> chords = ChordsTurnedWith();
    std::vector<cBeam *> reached = BeamsTurnedWith();
    std::vector<std::vector<int32_t>> reachedSteps;
    for (cBeam *beam : reached) reachedSteps.push_back(beam->WalkSteps());
    const int32_t direction = DirectionByPosition();
    sCmdStem byPosition(kStemsByPosition);
    byPosition.oneGroup = true;
    OnCommand(kCmdStems, nullptr, &byPosition);
    AutoArrange();
    bool othersKept = true;
    for (size_t i = 0; i < reached.size() && othersKept; ++i)
        othersKept = reached[i]->WalkSteps() == reachedSteps[i];
    const bool carries = CarriesLetterAcross();
    if (othersKept && HoldsNoteSteps() && !carries &&
        !TurnedPastAHeldStart(LinksOfTiesBegunHere(), byPosition.pass)) {
        // In the beam's pass, so that the chord reads the member its tie
        // turned as one voice with the others.
        for (cPObjOwnBase *chord : chords) {
            if (StemsPointOneWay(*chord)) continue;
            sCmdStem along(direction);
            along.pass = byPosition.pass;
            chord->OnCommand(kCmdStems, nullptr, &along);
        }
        return true;
    }
    TurnStemsBack(wasUp, byPosition.direction);
    TurnTiedOnBack(tiedOnWasUp);
    AutoArrange();
    return HoldsNoteSteps() && !carries;
}

tStatus cBeam::OnSetStem(sCmdStem *record) {
    if (!record || turningNotes) return 0;
    InvalidateBefore();
    record->moved = 0;
    const int64_t diff = int64_t(y) - record->firstNoteY;
    const bool flip = (record->direction == 0 && diff >= 0) || record->direction == 1 ||
                      (record->direction == 2 && diff < 0);
    if (flip) {
        record->moved = 1;
        y = Saturate(record->firstNoteY - diff);
        if (cDblEndLink *last = GetLink(int16_t(GetLinkCount() - 1))) last->MoveBy(0, 0);
        InvalidateAfter();
    }
    return 0;
}

tStatus cBeam::OnExport(sCmdExport *record) {
    cMusicBase *note = Held();
    if (!note) return cDblEnd::OnExport(record);
    return ExportBeamed(*this, *note, y, NoteAt(1), record);
}

// ---- cBeamEnd ------------------------------------------------------------------------

cPObjPoint *cBeamEnd::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (Note() || !TakesBeamNote(obj, Note(), GetTypeId())) return nullptr;
    return AsPoint(obj);
}

cPObjPoint *cBeamEnd::ResolveAttachTarget(cPObjPoint *obj) {
    return OuterUnitOf(obj, kTypeOrnament | kTypeNote, kTypeTie);
}

tStatus cBeamEnd::OnExport(sCmdExport *record) {
    cMusicBase *note = Held();
    auto *beam = dynamic_cast<cBeam *>(GetBegin());
    if (!note || !beam) return cDblEndLink::OnExport(record);
    const uint16_t index = beam->IndexOfLink(this);
    cDblEndLink *next = index == 0xFFFF ? nullptr : beam->GetLink(int16_t(index + 1));
    return ExportBeamed(*this, *note, beam->GetBeamYAt(x), next ? AsMusic(next->Note()) : nullptr, record);
}
