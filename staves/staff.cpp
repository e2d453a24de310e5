// Staffs: construction, the commands a staff handles, its header, the
// insertion of its members, the running context and the export of a staff
// as one part.  The geometry is staff_geometry.cpp's, the part templates
// part_templates.cpp's.
#include "staves/staff.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/symbol_tags.h"
#include "foundation/clipboard_text.h"
#include "foundation/error_msg.h"
#include "midi/midi_file.h"
#include "midi/music_track.h"
#include "notation/two_ended.h"
#include "staves/key_room.h"
#include "staves/part_templates.h"
#include "ui/graph_dvc.h"

namespace {

PELMORA_ERROR_TABLE(kStaffObjErrors, u"StaffObj", u"Invalid object", u"Invalid device", u"File Export");

constexpr int32_t kWholeStaff = 0x7FFFFFFF;


// The y by which a staff sorts while hidden parts are collapsed: its stored
// y, or its y when it has none (or is no staff).
int32_t SortY(const cPObjBase &obj) {
    auto *staff = dynamic_cast<const cStaffBase *>(&obj);
    const int32_t stored = staff ? staff->GetStoredY() : cStaffBase::kNoStoredY;
    return stored == cStaffBase::kNoStoredY ? obj.y : stored;
}

// The score commands of the music layer on a staff itself, ahead of its
// members: its own export step, transposition and songbook step.  Stems,
// heads, chords and beams concern only the members.
tStatus OwnScoreStep(cStaffBase &staff, int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    case kCmdExport: {
        const tStatus result = staff.OnExport(static_cast<cMusicBase::sCmdExport *>(record));
        // An export step answering 1 ends the walk.
        if (result == 1 && mask) mask->SetFlags(kMaskPassOver);
        return result;
    }
    case kCmdTranspose: return staff.OnTranspose(static_cast<cMusicBase::sCmdTranspose *>(record));
    case kCmdSongbook: return staff.OnSongbook(static_cast<cMusicBase::sCmdSongbook *>(record));
    default: return 0;
    }
}

// The Format commands that turn stems, wrap notes into beams and chords, or
// respell them.
bool RearrangesColumns(int16_t commandId) {
    return commandId == kCmdStems || commandId == kCmdMakeBeams || commandId == kCmdMakeChords ||
           commandId == kCmdTranspose;
}

// The farthest a symbol goes aside to keep its turn in its column: short of
// the narrowest note's tolerance, so that the column still sounds as one.
constexpr int32_t kMaxTurnNudge = 2;

// What a holder stands at: its first member, down to a symbol of its own.
// Moved, it takes its holders along.
cPObjPoint *HeadOf(cPObjPoint *symbol) {
    for (cPObjOwnBase *holder = AsOwner(symbol); holder && holder->IsUnit();) {
        cPObjPoint *first = nullptr;
        for (uint16_t i = 0; i < holder->GetChildSlots() && !first; ++i) first = holder->GetChild(i);
        if (!first) break;
        symbol = first;
        holder = AsOwner(symbol);
    }
    return symbol;
}

// The symbols of one column, in the list's order, between the x of the
// symbol before it and of the one after it: each run of them that the page
// sorts as listed goes aside by its distance from the longest run, so that
// the page sorts them as the list holds them.  A column that would need
// more, or would cross the symbols beside it, stays as it is.
void KeepTurnsOfColumn(const std::vector<cPObjPoint *> &column, int32_t left, int32_t right) {
    std::vector<size_t> runOf(column.size(), 0);
    std::vector<size_t> runLength(1, 1);
    for (size_t i = 1; i < column.size(); ++i) {
        runOf[i] = runOf[i - 1];
        if (column[i]->SortsBefore(*column[i - 1], 1)) {
            ++runOf[i];
            runLength.push_back(0);
        }
        ++runLength[runOf[i]];
    }
    if (runLength.size() < 2) return;
    const int32_t longest = int32_t(std::max_element(runLength.begin(), runLength.end()) - runLength.begin());
    const int32_t x = column.front()->GetX();
    const int32_t first = x - longest, last = x + int32_t(runLength.size()) - 1 - longest;
    if (x - first > kMaxTurnNudge || last - x > kMaxTurnNudge || first <= left || last >= right) return;
    for (size_t i = 0; i < column.size(); ++i)
        if (const int32_t dx = int32_t(runOf[i]) - longest) HeadOf(column[i])->MoveBy(dx, 0);
}

// A turned stem takes a tie's arc to the other side of its note, a beam's
// link stands at the beam's line and a respelled note on another step: the
// holder's y changes, and with it its place among the symbols of its column
// once the list is sorted by the page, as a save and reopen sorts it.
// Which accidental reaches which note of a column, and which of two notes
// the walk meets first, goes by that place.  So the symbols of a column
// that the page would sort otherwise than listed go a unit or two aside,
// in the column's time step still, and keep their turns.
void KeepColumnTurns(cPObjOwnBase &staff) {
    if (staff.GetChildOrder() != 1) return;
    std::vector<cPObjPoint *> members;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *child = staff.GetChild(i)) members.push_back(child);
    for (size_t from = 0; from < members.size();) {
        size_t to = from + 1;
        while (to < members.size() && members[to]->GetX() == members[from]->GetX()) ++to;
        if (to - from > 1) {
            const int32_t left = from > 0 ? members[from - 1]->GetX() : INT32_MIN;
            const int32_t right = to < members.size() ? members[to]->GetX() : INT32_MAX;
            KeepTurnsOfColumn({members.begin() + from, members.begin() + to}, left, right);
        }
        from = to;
    }
}

// The bar lines of a system end the measures of each of its staffs: a
// transposition walking a staff passes them in x order among the staff's
// members, as the export does, and starts the measure's alterations afresh.
void PassSystemBars(cPObjOwnBase *system, cMusicBase::sCmdTranspose &record, cPObjPoint *child,
                    cPObjPoint *previous) {
    if (!child) return;
    const bool inSystem = system && system->GetTypeId() == kBraceClassId;
    if (!previous) record.pendingBar = inSystem ? system->FirstChildOfKind(0, kTypeBar) : nullptr;
    while (record.pendingBar && record.pendingBar->GetX() < child->GetX()) {
        record.NewMeasure();
        record.pendingBar = record.pendingBar->NextSibling(record.pendingBar, 0, kTypeBar, 0);
    }
}

// The part a template plays: staffs of templates of one name are one part,
// numbered by the first template of the name.  The walk's record keeps the
// numbers, made on its first staff.
uint16_t PartNumber(cMusicBase::sCmdExport &record, const cStaffBase::sTemplate &t) {
    if (record.partNumbers.empty() && gStaffTemplates)
        for (int32_t i = gStaffTemplates->Count() - 1; i >= 0; --i)
            if (const cStaffBase::sTemplate *other = gStaffTemplates->At(i)) record.partNumbers[other->name] = uint16_t(i);
    const auto found = record.partNumbers.find(t.name);
    return found == record.partNumbers.end() ? 0 : found->second;
}

void AppendLine(const char16_t *text, int32_t length) {
    if (length > 0) ClipboardAppendChars(text, uint32_t(length));
    ClipboardAppendText(u"\r\n");
}

// The texts the songbook walk collected, top to bottom, each on a line of
// its own; a line of syllables still being collected goes before the first
// text below it, or last.
void FlushSongbook(cMusicBase::sCmdSongbook *record) {
    if (!record) return;
    auto flushLine = [&] {
        AppendLine(record->text.data(), int32_t(record->text.size()));
        record->text.clear();
    };
    std::stable_sort(record->texts.begin(), record->texts.end(),
                     [](const cPObjBase *a, const cPObjBase *b) { return a->y < b->y; });
    for (cPObjBase *symbol : record->texts) {
        if (!record->text.empty() && record->lineY < symbol->y) flushLine();
        auto *text = dynamic_cast<TextObject *>(symbol);
        const char16_t *chars = text && text->GetText() ? text->GetText() : u"";
        AppendLine(chars, int32_t(std::char_traits<char16_t>::length(chars)));
    }
    if (!record->text.empty()) flushLine();
    record->texts.clear();
    record->lineY = -1;
}

}  // namespace

// ---- Errors and the defaults of new staffs ----------------------------------

void cStaffBase::Error(uint32_t index) { RaiseError(&kStaffObjErrors, index | ERR_REPORT); }

int16_t cStaffBase::SetDefaultClef(int16_t clef) {
    const int16_t previous = SetDefaultClefOnly(clef);
    SetRunningClef(clef);
    return previous;
}

int16_t cStaffBase::SetDefaultClefOnly(int16_t clef) {
    const int16_t previous = gStaffDefaultClef;
    gStaffDefaultClef = clef;
    return previous;
}

int16_t cStaffBase::SetDefaultKey(int16_t key) { return SetNewStaffKey(key); }

int16_t cStaffBase::SetNewStaffKey(int16_t key) {
    const int16_t previous = gStaffDefaultKey;
    gStaffDefaultKey = key;
    SetRunningKey(key);
    return previous;
}

uint16_t cStaffBase::SetDefaultTime(int32_t numerator, int32_t log2Denominator) {
    return SetNewStaffTime(numerator, log2Denominator);
}

uint16_t cStaffBase::SetNewStaffTime(int32_t numerator, int32_t log2Denominator) {
    const uint16_t previous = gStaffDefaultTime;
    SetRunningTimeSignature(numerator, log2Denominator);
    gStaffDefaultTime = gMusicState.timeWord;
    return previous;
}

// ---- cStaffBase ------------------------------------------------------------

cStaffBase::cStaffBase() {
    templateIndex = gCurrentTemplateIndex;
    storedY = kNoStoredY;
    if (!gStaffTemplates) MakeDefaultTemplates();
    ClampTemplateIndex();
    if (gPartNameFont == -1 && gCurrentScoreWindow) gPartNameFont = int16_t(gCurrentScoreWindow->GetDefaultFont());
    gPendingBar = nullptr;
}

cStaffBase::~cStaffBase() { gDocumentFlags |= kDocumentStaffRemoved | kDocumentBarsChanged; }

cPObjPoint *cStaffBase::Detach(uint8_t deleteIt) {
    CutGroupsCrossing(*this, deleteIt && EditSession().undo);
    return cPObjGroup::Detach(deleteIt);
}

int32_t cStaffBase::AttachTo(cPObjOwnBase *newOwner) {
    cPObjOwnBase *score = newOwner;
    while (score && score->FindOwner(0, 0)) score = score->FindOwner(0, 0);
    if (score) JoinGroupsCrossing(*this, *score);
    return cPObjGroup::AttachTo(newOwner);
}

int32_t cStaffBase::DeleteDependents() {
    DropGroupsCut(*this);
    return cPObjGroup::DeleteDependents();
}

int32_t cStaffBase::FreeClassData() {
    delete gStaffTemplates;
    gStaffTemplates = nullptr;
    return 0;
}

int32_t cStaffBase::ResetClassData() {
    MakeDefaultTemplates();
    return cPObjGroup::ResetClassData();
}

bool cStaffBase::IsVisible() {
    // Parts are hidden only among the staffs of braces; a brace itself
    // always shows.
    if (GetTypeId() == cMObjBrace::kClassId || !(gScoreStaffFlags & kScoreHasBrace)) return true;
    const sTemplate *t = TemplateOf();
    return !t || t->visible != 0;
}

bool cStaffBase::IsSamePosition(const cPObjBase &other) const {
    if (storedY == kNoStoredY) return cPObjGroup::IsSamePosition(other);
    return x == other.x && storedY == SortY(other);
}

bool cStaffBase::SortsBefore(const cPObjBase &other, int32_t order) const {
    if (storedY == kNoStoredY) return cPObjGroup::SortsBefore(other, order);
    const int32_t otherY = SortY(other);
    switch (order) {
    case 0: return storedY < otherY || (storedY == otherY && x < other.x);
    case 1: return x < other.x || (x == other.x && storedY < otherY);
    default: return false;
    }
}

void cStaffBase::MoveBy(int32_t, int32_t dy) { cPObjGroup::MoveBy(0, dy); }

tStatus cStaffBase::AcceptsObject(cPObjBase *obj) { return IsStaffFamily(obj) ? 0 : kFailed; }

int32_t cStaffBase::GetHandleX() { return EditSession().lastMouseX; }

int32_t cStaffBase::OnEditModeChanged(int32_t) {
    // A staff is only ever moved, never resized.
    cEditSession &session = EditSession();
    if (session.editFlags & kEditMoveAll) session.editMode = (session.editMode & ~kEditModeMask) | kEditMove;
    return 0;
}

tStatus cStaffBase::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    const tStatus match = commandId == kCmdImportText ? kFailed : MatchesMask(mask);
    return HandleCommand(commandId, mask, record, match);
}

tStatus cStaffBase::HandleCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, tStatus match) {
    if (match < 0) return cPObjGroup::OnCommand(commandId, mask, record);
    if (commandId == kCmdStaffHide) {
        OnStaffHide(static_cast<sCmdStfHide *>(record));
        // Only a system holds staffs.  The music of a staff has nothing to
        // hide, and walking it runs the staff's context over every symbol:
        // a whole pass over the score each time a file opens.
        if (GetTypeId() != cMObjBrace::kClassId) return 0;
        return cPObjGroup::OnCommand(commandId, mask, record);
    }
    // A hidden part is still walked by the export, silently: its music
    // takes its time, so where its system ends stays where it was shown.
    if (commandId != kCmdExport && !IsVisible() && !(mask && (mask->flags & kMaskEveryObject))) return 0;
    switch (commandId) {
    case kCmdCondense: {
        // The members are spaced along the staff only.  Their walk ends by
        // putting the staff's own bottom into the row the staffs are being
        // stacked in: the staff would then be stacked below itself, a whole
        // height and two gaps lower than it stood.  The row is kept from the
        // walk, so that the staff goes below the one before it.
        auto *condense = static_cast<sCmdCondense *>(record);
        const auto walk = [&](sCmdCondense &along) { return cPObjGroup::OnCommand(commandId, mask, &along); };
        const tStatus members = condense ? condense->InPhase(condense->gapX, kFailed, walk)
                                         : cPObjGroup::OnCommand(commandId, mask, record);
        const tStatus own = MatchesMask(mask) >= 0 ? Condense(condense) : 0;
        return std::min(members, own);
    }
    case kCmdStaffTemplate:
        if (record) templateIndex = uint16_t(static_cast<sCmdStfTmpl *>(record)->templateIndex);
        return 0;
    case kCmdBarNumbers:
        if (record) static_cast<sCmdBarNum *>(record)->staffShown = 0;
        return NumberBarsOfMembers(mask, record);
    case kCmdLoaded:
        OnLoaded(static_cast<sCmdLoaded *>(record));
        return TellMembersLoaded(mask, static_cast<sCmdLoaded *>(record));
    case kCmdExportText:
    case kCmdSaveBinary: return cPObjGroup::OnCommand(commandId, mask, record);
    case kCmdTranspose: {
        // A drum part keeps its instruments: neither the staff's start nor
        // its members move.
        if (PlaysPercussion()) return 0;
        cKeyRoom room(*this);
        const tStatus own = OwnScoreStep(*this, commandId, mask, record);
        const tStatus members = cPObjGroup::OnCommand(commandId, mask, record);
        room.Make();
        return std::min(own, members);
    }
    default: {
        const tStatus own = OwnScoreStep(*this, commandId, mask, record);
        return std::min(own, cPObjGroup::OnCommand(commandId, mask, record));
    }
    }
}

namespace {

// The staff's members as they stand before a walk: members may leave (or
// delete themselves) while they hear it.  An opened score walks every staff
// like this twice: the lists are lent from a few kept for the purpose
// instead of being allocated per staff (a walk may start another inside
// it, so each borrower takes a list of its own).
class cStaffMembersNow {
public:
    explicit cStaffMembersNow(cStaffBase &staff) {
        if (!Spare().empty()) {
            members = std::move(Spare().back());
            Spare().pop_back();
        }
        members.resize(staff.GetChildSlots());
        for (uint16_t i = 0; i < members.size(); ++i) members[i] = staff.GetChild(i);
    }
    ~cStaffMembersNow() {
        members.clear();
        if (Spare().size() < kMostSpare && members.capacity() <= kLongestKept) Spare().push_back(std::move(members));
    }
    cStaffMembersNow(const cStaffMembersNow &) = delete;
    cStaffMembersNow &operator=(const cStaffMembersNow &) = delete;

    const std::vector<cPObjPoint *> &List() const { return members; }

private:
    // A long staff's list is one allocation in a whole walk: not kept.
    static constexpr size_t kMostSpare = 8, kLongestKept = 4096;
    static std::vector<std::vector<cPObjPoint *>> &Spare() {
        static std::vector<std::vector<cPObjPoint *>> spare;
        return spare;
    }
    std::vector<cPObjPoint *> members;
};

}  // namespace

tStatus cStaffBase::TellMembersLoaded(sCommandMask *mask, sCmdLoaded *record) {
    const cStaffMembersNow now(*this);
    const std::vector<cPObjPoint *> &members = now.List();
    tStatus result = members.empty() ? kFailed : 0;
    for (size_t i = 0; i < members.size(); ++i)
        if (HoldsChildAt(members[i], uint16_t(i))) result = std::min(result, members[i]->OnCommand(kCmdLoaded, mask, record));
    return result;
}

tStatus cStaffBase::NumberBarsOfMembers(sCommandMask *mask, sCommandPrm *record) {
    const cStaffMembersNow now(*this);
    const std::vector<cPObjPoint *> &members = now.List();
    tStatus result = kFailed;
    cPObjPoint *previous = nullptr;
    void *state = nullptr;
    for (size_t i = 0; i < members.size(); ++i) {
        cPObjPoint *member = members[i];
        if (!member || !member->IsOwner() || !HoldsChildAt(member, uint16_t(i))) continue;
        result = std::min(previous ? result : 0,
                          CommandToChild(kCmdBarNumbers, mask, record, member, previous, &state));
        previous = member;
    }
    if (previous) result = std::min(result, CommandToChild(kCmdBarNumbers, mask, record, nullptr, previous, &state));
    return result;
}

void cStaffBase::OnStaffHide(sCmdStfHide *record) {
    const int32_t flags = record ? record->flags : 0;
    if (flags == 0) {
        if (storedY != kNoStoredY) {
            MoveXY(0, storedY - y);
            ReinsertInOwner();
        }
        storedY = kNoStoredY;
        return;
    }
    const int32_t storedBefore = storedY;
    if ((flags & sCmdStfHide::kCollapseHidden) && (gScoreStaffFlags & kScoreHiddenPart)) {
        if (storedY == kNoStoredY) storedY = y;
    } else {
        storedY = kNoStoredY;
    }
    const sTemplate *t = TemplateOf();
    const bool apply = (flags & sCmdStfHide::kApplyTemplate) && t;
    // A system's staffs stand where the system does (the system takes its
    // first part's margin), whatever margins their own parts have.
    const bool inSystem = owner && owner->GetTypeId() == cMObjBrace::kClassId;
    const int32_t dx = !apply ? 0 : inSystem ? owner->GetX() - x : t->MarginUnits() - GetLeft();
    const int32_t templateWidth = apply ? t->WidthUnits() : width;
    // Only a staff that moves, takes another width or is set aside changes
    // on screen.  Its area is the union of its music's: asked of every
    // staff, as each opened file has its staffs take their parts' margins,
    // it would walk the whole score.
    if (dx == 0 && width == templateWidth && storedY == storedBefore) return;
    InvalidateBefore();
    if (dx != 0) MoveXY(dx, 0);
    if (width != templateWidth) {
        width = templateWidth;
        gDocumentFlags |= kDocumentStaffResized;
        record->changed = 1;
    }
    InvalidateAfter();
}

void cStaffBase::Hilight() {
    if (!gCurrentScoreWindow) return;
    cRectangl *bounds = GetBounds();
    if (gCurrentScoreWindow->ClipRect(*bounds) == 0) return;
    gCurrentScoreWindow->SetOrigin(0, 5 - bounds->Top());
    gCurrentScoreWindow->InvalidateAll();
}

tStatus cStaffBase::OnExport(sCmdExport *record) {
    // Each staff starts again where the notes still sounding end, its first
    // step at its own left edge: it plays the same wherever it stands.
    SetLastX(x);
    SetCurrentTime(GetNextEndTime(), 0);
    // A hidden part, walked silently, shows no cursor.
    if (!record || !record->IsLive() || !IsVisible()) return 0;
    // The playback cursor follows the system as a whole: only its first
    // staff shown marks it.
    cPObjBase *marked = this;
    if (IsStaffFamily(owner)) {
        cPObjPoint *first = nullptr;
        for (uint16_t i = 0; !first && i < owner->GetChildSlots(); ++i)
            if (cPObjPoint *c = owner->GetChild(i); c && c->GetTypeId() == StaffObject::kClassId && c->IsVisible())
                first = c;
        if (first != this) return 0;
        marked = owner;
    }
    record->sink->PutPositionMark(TagOfSymbol(marked), uint32_t(GetCurrentTime()));
    record->sink->BreakChunk();
    return 0;
}

tStatus cStaffBase::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                   cPObjPoint *previous, void **state) {
    if (commandId == kCmdSongbook && (!child || !previous)) FlushSongbook(static_cast<sCmdSongbook *>(record));
    if (commandId == kCmdCondense && child && record) {
        // The members are spaced along the staff only.
        auto *condense = static_cast<sCmdCondense *>(record);
        return condense->InPhase(condense->gapX, kFailed, [&](sCmdCondense &along) {
            return cPObjGroup::CommandToChild(commandId, mask, &along, child, previous, state);
        });
    }
    return cPObjGroup::CommandToChild(commandId, mask, record, child, previous, state);
}

// ---- The staff family --------------------------------------------------------

cPObjPoint *cStaffBase::NextInSystem(cPObjPoint *obj) {
    if (!obj) return nullptr;
    const int16_t id = obj->GetTypeId();
    const uint32_t flags = obj->GetTypeFlags(0);
    cPObjOwnBase *brace = obj->FindOwner(0, 0);
    if (!IsStaffFamily(brace)) return obj->NextSibling(obj, id, flags, 0);
    if (!brace->FindOwner(0, 0)) return nullptr;
    const uint16_t ordinal = obj->GetOrdinalOfKind(id, flags);
    auto *next = dynamic_cast<cPObjOwnBase *>(brace->NextOfSameKind(0));
    return next && ordinal != kNoChildIndex ? next->NthChildOfKind(ordinal, id, flags) : nullptr;
}

cPObjPoint *cStaffBase::NextStaffInSystem() { return NextInSystem(this); }

bool cStaffBase::PlaysPercussion() {
    // A system holds staffs of many parts; only a staff has one.
    if (GetTypeId() != kStaffClassId) return false;
    const sTemplate *t = TemplateOf();
    return t && t->IsPercussion();
}

bool cStaffBase::HoldsSymbol() {
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (GetChild(i)) return true;
    return false;
}

cPObjPoint *cStaffBase::FindLastOfKind(int16_t typeId, uint32_t flags) { return FindLastOfKindDeep(typeId, flags, 0); }

cPObjPoint *cStaffBase::FindLastOfKindVisiting(int16_t typeId, uint32_t flags,
                                               const std::function<void(cPObjPoint &)> &visit) {
    cPObjPoint *last = FindLastOfKind(typeId, flags);
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = GetChild(i)) visit(*c);
    return last;
}

int32_t cStaffBase::GetBottomLineY() { return y; }

int32_t cStaffBase::GetTopLineY() { return y; }

void cStaffBase::ClearStaffs() { Clear(0); }

cPObjPoint *cStaffBase::InsertTimeSignature(int32_t px, int32_t numerator, int32_t log2Denominator) {
    SetRunningTimeSignature(numerator, log2Denominator);
    cPObjPoint *time = NewById(TimeAny::kClassId);
    if (!time) return nullptr;
    if (auto *any = dynamic_cast<TimeAny *>(time)) any->SetNumbers(numerator, log2Denominator);
    time->SetPosition(px - time->GetHotSpotX(), y - time->GetHotSpotY());
    if (!cPObjGroup::InsertChild(time)) {
        delete time;
        return nullptr;
    }
    return time;
}

// ---- StaffObject ---------------------------------------------------------------

StaffObject::StaffObject() {
    if (const sTemplate *t = TemplateOf()) {
        x = t->MarginUnits();
        SetSize(t->WidthUnits(), t->heightUnits);
    }
    y = 0;
    clef = gStaffDefaultClef;
    key = gStaffDefaultKey;
    timeWord = gStaffDefaultTime;
    SetRunningClef(clef);
    SetRunningKey(key);
    SetRunningTimeWord(timeWord);
}

void StaffObject::CopyFrom(const cPObjBase &other) {
    auto *staff = dynamic_cast<const StaffObject *>(&other);
    if (!staff) {
        Error(kStaffObjInvalidObject);
        return;
    }
    cPObjGroup::CopyFrom(other);
    clef = staff->clef;
    key = staff->key;
    timeWord = staff->timeWord;
    templateIndex = staff->templateIndex;
    ClampTemplateIndex();
}

cPObjBase *StaffObject::TakeSettingsFrom(cPObjBase *other) {
    auto *staff = dynamic_cast<StaffObject *>(other);
    if (!staff) return this;
    staff->RunContext(kWholeStaff, -1, nullptr);
    clef = gMusicState.clef;
    key = gMusicState.key;
    timeWord = gMusicState.timeWord;
    return this;
}

tStatus StaffObject::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    const tStatus match = commandId == kCmdImportText ? kFailed : MatchesMask(mask);
    if (commandId == kCmdStaffHide && match >= 0 && (gScoreStaffFlags & kScoreHasBrace)) {
        const sTemplate *t = TemplateOf();
        if (t && !t->visible) gScoreStaffFlags |= kScoreHiddenPart;
    }
    return HandleCommand(commandId, mask, record, match);
}

void StaffObject::SetPosition(int32_t, int32_t py) { SetY(py); }

int32_t StaffObject::GetBottomLineY() { return y + 8 * CurrentHalfSpacing(); }

bool StaffObject::BlockTakesAllHeights(int32_t top, int32_t bottom) {
    const int64_t middle = (int64_t(GetTopLineY()) + GetBottomLineY()) / 2;
    return std::min(top, bottom) <= middle && middle <= std::max(top, bottom);
}

tStatus StaffObject::OnExport(sCmdExport *record) {
    SetRunningClef(clef);
    SetRunningKey(key);
    return cStaffBase::OnExport(record);
}

tStatus StaffObject::OnTranspose(sCmdTranspose *record) {
    SetRunningClef(clef);
    SetRunningKey(key);
    if (!record) return 0;
    record->clef = clef;
    record->key = key;
    record->NewMeasure();
    if (record->targetClef) {
        clef = int16_t(record->targetClef);
        gStaffDefaultClef = clef;
    }
    if (KeySignature *start = KeyPrototype(key)) {
        key = start->GetTransposedKeyId(record->semitones);
        gStaffDefaultKey = key;
    }
    return cStaffBase::OnTranspose(record);
}

bool StaffObject::OnInsert() { return cStaffBase::OnInsert(); }

void StaffObject::StartPart(sCmdExport *record, cPObjPoint *first) {
    const sTemplate *t = TemplateOf();
    if (record->midiFile && record->trackMap && t) {
        record->CountPartNotes();
        cMusicTrack *&track = (*record->trackMap)[t->name];
        bool own = true;
        if (!track && record->midiFile->GetTrackCount() >= cMidiFile::kMostTracks) {
            // The file holds no more tracks: the part plays in the last one.
            track = record->midiFile->GetTrack(record->midiFile->GetTrackCount() - 1);
            own = false;
        } else if (!track) {
            track = record->midiFile->NewTrack();
            if (track) {
                track->SetChannel(uint8_t(t->channel & 0xFF));
                track->PutTrackName(t->name.c_str());
                track->PutProgramChange(uint8_t(t->program & 0xFF), 0);
            }
        }
        if (track) {
            record->sink = track;
            cMusicBase::sCmdExport::sFilePart &part = record->fileParts[GetTemplateIndex()];
            part.ownTrack = part.ownTrack && own;
            record->partWalked = GetTemplateIndex();
            record->partTrack = dynamic_cast<cMidiTrackBase *>(track);
            record->notesBefore = record->partTrack ? record->partTrack->NotesPut() : 0;
        }
    }
    ApplyMidiSetup(first, record->sink, GetCurrentTime());
    if (record->sink && t) record->sink->SetPart(PartNumber(*record, *t));
    gMusicState.accidentals.Clear();
}

tStatus StaffObject::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                    cPObjPoint *previous, void **state) {
    // A selection on a drum staff is sent to its member directly.
    if (commandId == kCmdTranspose && PlaysPercussion()) return 0;
    if (commandId == kCmdTranspose && record)
        PassSystemBars(owner, *static_cast<sCmdTranspose *>(record), child, previous);
    if (!child && RearrangesColumns(commandId)) {
        const tStatus result = cStaffBase::CommandToChild(commandId, mask, record, child, previous, state);
        KeepColumnTurns(*this);
        return result;
    }
    if (commandId != kCmdExport || !record)
        return cStaffBase::CommandToChild(commandId, mask, record, child, previous, state);
    auto *exportRecord = static_cast<sCmdExport *>(record);
    if (IsVisible() || (mask && (mask->flags & kMaskEveryObject))) {
        if (child && !previous) StartPart(exportRecord, child);
        return ExportMember(mask, exportRecord, child, previous, state);
    }
    // A hidden part walks silently: its notes sound nowhere, but they take
    // their time as when it was shown, and its tempo marks still apply.
    cMusicTrack *const sink = exportRecord->sink, *const held = exportRecord->heldSink;
    if (sink) exportRecord->heldSink = sink;
    exportRecord->sink = nullptr;
    const tStatus result = ExportMember(mask, exportRecord, child, previous, state);
    exportRecord->sink = sink;
    exportRecord->heldSink = held;
    return result;
}

tStatus StaffObject::ExportMember(sCommandMask *mask, sCmdExport *record, cPObjPoint *child, cPObjPoint *previous,
                                  void **state) {
    // The bar lines of a brace span its staffs: each staff walk passes them
    // in x order among its own members, every one before the member (a
    // measure this staff leaves empty puts two between its notes).
    while (gPendingBar && (!child || gPendingBar->GetX() < child->GetX())) {
        cPObjPoint *bar = gPendingBar;
        gPendingBar = child ? bar->NextSibling(bar, 0, kTypeBar, 0) : nullptr;
        cStaffBase::CommandToChild(kCmdExport, mask, record, bar, bar, state);
    }
    return cStaffBase::CommandToChild(kCmdExport, mask, record, child, previous, state);
}

int32_t StaffObject::HeaderClefWidth() {
    MusicBitMapClef *prototype = ClefPrototype(clef);
    return prototype ? prototype->GetWidth() : 0;
}

int32_t StaffObject::HeaderKeyX() { return x + gStaffClefGap + HeaderClefWidth() + gStaffKeyGap; }

int32_t StaffObject::HeaderKeyWidth() {
    if (key == kDefaultKeyId) return 0;
    KeySignature *prototype = KeyPrototype(key);
    return prototype ? prototype->GetWidth() : 0;
}

int32_t StaffObject::GetContentLeft() {
    if (key == kDefaultKeyId) return x + gStaffClefGap + HeaderClefWidth();
    return HeaderKeyX() + HeaderKeyWidth();
}

cPObjPoint *StaffObject::PlaceHeader() {
    MusicBitMapClef *startClef = ClefPrototype(clef);
    if (!startClef) return nullptr;
    startClef->SetPosition(x + gStaffClefGap + (startClef->GetX() - startClef->GetLeft()),
                           y + startClef->GetClefLine() * LineSpacing());
    if (key == kDefaultKeyId) return startClef;
    KeySignature *startKey = KeyPrototype(key);
    if (!startKey) return startClef;
    startKey->SetX(HeaderKeyX());
    startKey->RegisterWithStaff(this);
    return startKey;
}

tStatus StaffObject::BeforeChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                        cPObjPoint *child, cPObjPoint *previous, void **state) {
    const tStatus result = cStaffBase::BeforeChildCommand(commandId, mask, record, child, previous, state);
    if (commandId != kCmdCondense || !record) return result;
    // The first member keeps the gap from the header, not from the staff's
    // left edge.  The members are spaced along the staff only: the row the
    // systems are being stacked in stays as it is for the vertical pass.
    auto *condense = static_cast<sCmdCondense *>(record);
    cPObjPoint *header = PlaceHeader();
    if (condense->gapX != kFailed) {
        // The walk starts the staff's time steps afresh, and the first
        // member opens a column of its own.  The line before ended on a
        // column of its own: a first member that happens to stand near
        // where that column stood (as in a staff made beside it for the
        // measures that went on) would join it and go where the header
        // stands, over the clef.
        condense->Steps().erase(this);
        condense->lastOldX = kFailed;
        condense->barClearX = kFailed;
    }
    if (header && condense->gapX != kFailed) {
        condense->lastX = header->GetX();
        condense->maxRight = header->GetBounds()->Right();
        // The first notes keep a note head's width clear of the clef and
        // key however close the notes are spaced: at a narrower gap they
        // would touch them.  In a system, the widest header of its staffs:
        // whichever staff the walk meets first, the line's first notes
        // stand where they did.
        int32_t headerEnd = GetContentLeft();
        if (auto *system = dynamic_cast<cMObjBrace *>(owner))
            for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
                if (auto *staff = dynamic_cast<cStaffBase *>(system->GetChild(i)))
                    headerEnd = std::max(headerEnd, staff->GetContentLeft());
        condense->leadInRoom = GetHeadWidth();
        condense->leadInLeft = Saturate(int64_t(headerEnd) + condense->leadInRoom);
        condense->signsLeft = headerEnd;
    }
    return result;
}

cPObjPoint *StaffObject::ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) {
    const bool kept = std::exchange(exchanging, true);
    cPObjPoint *answer = cStaffBase::ReplaceChild(oldChild, newChild, mode);
    exchanging = kept;
    return answer;
}

bool StaffObject::InsertChild(cPObjPoint *child) {
    if (!child) return false;
    const uint32_t flags = child->GetTypeFlags(0);
    // Signs and endings belong to the measure under them.
    if (flags & kTypeSign) return BaseBar::AddToMeasureAt(child, this);
    // A clef or key dropped on the header becomes the staff's start.
    if ((flags & kTypeKey) && !exchanging && child->GetX() < HeaderKeyX() + HeaderKeyWidth()) {
        key = child->GetTypeId();
        SetDefaultKey(key);
        return false;
    }
    if ((flags & kTypeClef) && !exchanging && child->GetX() < x + gStaffClefGap + HeaderClefWidth()) {
        clef = child->GetTypeId();
        SetDefaultClef(clef);
        return false;
    }
    if (!cStaffBase::InsertChild(child)) return false;
    if (auto *time = (flags & kTypeTime) ? dynamic_cast<TimeC *>(child) : nullptr) {
        SetDefaultTime(time->GetNumerator(), time->GetLog2Denominator());
        if (GetChild(0) == child) timeWord = gMusicState.timeWord;
    }
    return true;
}
