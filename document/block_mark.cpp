// The block mark, the block group and the block clipboard.
#include "document/block_mark.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/commands.h"
#include "document/document_root.h"
#include "document/guarded_edit.h"
#include "document/layout_undo.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/text_util.h"
#include "ui/view_port.h"

cPObjBlockGroup *gBlockClipboard = nullptr;

namespace {

// A resize never makes the rectangle narrower or lower than this.
constexpr int32_t kBlockMinExtent = 6 * kBlockHandleRadius;
// The diameter of a corner handle.
constexpr int32_t kHandleSize = 2 * kBlockHandleRadius + 1;


bool IsBlockMark(const cPObjBase *obj) { return obj && (obj->GetTypeFlags(0) & kTypeBlockMark); }

std::string Tabs(int32_t depth) { return std::string(size_t(std::max(depth, 0)), '\t'); }

// The lines that follow a block object's own fields: "(", one inner line
// one level deeper when innerLine writes one, and ")", which the owner's
// " owns" count then follows.
template <class F>
void WriteBracketLines(cPObjBase::sCmdExpAsc *record, F innerLine) {
    std::ostream &out = *record->output;
    out << '\n' << Tabs(record->depth) << "(\n";
    ++record->depth;
    const bool wrote = innerLine();
    --record->depth;
    if (wrote) out << '\n';
    out << Tabs(record->depth) << ')';
}

// Reads those lines back: readInner gets the reader at the start of an
// inner line and leaves it at the start of the next one.
template <class F>
void ReadBracketLines(cAsciiFile &in, F readInner) {
    in.Expect(u"(");
    in.SkipLine();
    if (in.GetErrorLatch() == 0 && in.PeekAfterWhiteSpace() != ')') readInner();
    in.Expect(u")");
}

// The nested marks: the mark's children.
std::vector<cPObjBlockMark *> NestedMarks(cPObjOwnBase &mark) {
    std::vector<cPObjBlockMark *> nested;
    const uint16_t count = mark.GetChildCount();
    for (uint16_t i = 0; i < count; ++i)
        if (cPObjPoint *c = mark.GetChild(i); IsBlockMark(c)) nested.push_back(static_cast<cPObjBlockMark *>(c));
    return nested;
}

}  // namespace

// --- cPObjBlockGroup --------------------------------------------------------

cPObjBlockGroup::~cPObjBlockGroup() {
    if (gBlockClipboard == this) gBlockClipboard = nullptr;
    sourceOwner.reset();
    Clear(0);
}

void cPObjBlockGroup::SetSourceOwner(cPObjPoint *obj) {
    if (obj != sourceOwner.get()) sourceOwner.reset(obj);
}

void cPObjBlockGroup::DeleteClipboard() {
    cPObjBlockGroup *clipboard = gBlockClipboard;
    gBlockClipboard = nullptr;
    delete clipboard;
}

tStatus cPObjBlockGroup::ExportText(sCmdExpAsc *record) {
    const tStatus result = cPObjGroup::ExportText(record);
    if (result < 0) return result;
    WriteBracketLines(record, [&] { return sourceOwner && sourceOwner->ExportText(record) >= 0; });
    return 0;
}

tStatus cPObjBlockGroup::ImportText(sCmdImpAsc *record) {
    // The source owner's line may be a block group's, with brackets of its
    // own: they nest no deeper than owners do.
    const cLoadDepth depth;
    if (depth.TooDeep()) return record && record->input ? record->input->Refuse() : kFailed;
    const tStatus result = cPObjGroup::ImportText(record);
    if (result != 0) return result;
    cAsciiFile &in = *record->input;
    ReadBracketLines(in, [&] {
        std::u16string name = in.ReadToken();
        // Debug-mode lines carry an object reference before the name.
        if (size_t close = name.find(u')'); close != std::u16string::npos) name.erase(0, close + 1);
        if (cPObjPoint *prototype = PrototypeByName(name.c_str())) {
            std::unique_ptr<cPObjPoint> made(NewSameClassNamed(prototype));
            // Only the owner's own line: the source owner has no children.
            if (made && made->ImportText(record) == 0) SetSourceOwner(made.release());
        }
        in.SkipLine();
    });
    return in.GetErrorLatch();
}

// --- cPObjBlockMark: state ----------------------------------------------------

cPObjBlockMark::cPObjBlockMark() { SetSize(kBlockHandleRadius, kBlockHandleRadius); }

cPObjBlockMark::~cPObjBlockMark() {
    ForgetCurrent(this);
    Clear(0);
}

cPObjBlockMark *cPObjBlockMark::SetCurrent(cPObjBlockMark *mark) {
    cPObjBlockMark *previous = EditSession().blockMark;
    EditSession().blockMark = mark;
    if (previous != mark) {
        // Each is drawn again with its new line style.
        if (previous) previous->InvalidateAfter();
        if (mark) mark->InvalidateAfter();
    }
    return previous;
}

void cPObjBlockMark::ForgetCurrent(cPObjBlockMark *mark) {
    if (mark && mark == EditSession().blockMark) SetCurrent(nullptr);
}

void cPObjBlockMark::CopyFrom(const cPObjBase &other) {
    auto *mark = RememberedCast<const cPObjBlockMark>(&other);
    if (!mark || other.GetTypeId() != GetTypeId()) {
        ErrorInvalidObject();
        return;
    }
    cPObjGroup::CopyFrom(other);
    followX = mark->followX;
    followY = mark->followY;
}

void cPObjBlockMark::Clear(int32_t mode) {
    cPObjGroup::Clear(mode);
    selection.children.DeleteAll();
}

bool cPObjBlockMark::AddChild(cPObjPoint *child) {
    const bool added = cPObjGroup::AddChild(child);
    if (added && IsBlockMark(child)) static_cast<cPObjBlockMark *>(child)->parentMark = this;
    return added;
}

cPObjPoint *cPObjBlockMark::RemoveChild(cPObjPoint *child) {
    if (IsBlockMark(child) && static_cast<cPObjBlockMark *>(child)->parentMark == this)
        static_cast<cPObjBlockMark *>(child)->parentMark = nullptr;
    return cPObjGroup::RemoveChild(child);
}

cPObjOwnBase *cPObjBlockMark::CoveredOwner() const { return AsOwner(selection.object); }

bool cPObjBlockMark::IsNestedOwner(const cPObjBase *obj) {
    for (cPObjBlockMark *nested : NestedMarks(*this))
        if (nested->FindOwner(0, 0) == obj) return true;
    return false;
}

// --- Collecting -------------------------------------------------------------

void cPObjBlockMark::Open(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h) {
    PlaceIn(newOwner, px, py);
    SetSize(w, h);
    EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
    SetOwner(newOwner);
    Clear(0);
    Recalculate();
}

void cPObjBlockMark::Place(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h) {
    PlaceIn(newOwner, px, py);
    SetSize(w, h);
    SetOwner(newOwner);
    Clear(0);
    Recalculate();
}

void cPObjBlockMark::PlaceOverOwnMembers(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h) {
    ownMembersOnly = true;
    Place(newOwner, px, py, w, h);
}

bool cPObjBlockMark::IsFurtherCoveredOwner(const cPObjBase *obj) {
    if (!owner || !obj || !obj->IsOwner()) return false;
    cPObjPoint *first = owner->NextCovered(nullptr, nullptr);
    for (cPObjPoint *next = first ? owner->NextCovered(first, nullptr) : nullptr; next;
         next = owner->NextCovered(next, nullptr))
        if (next == obj) return true;
    return false;
}

bool cPObjBlockMark::Recalculate() {
    Normalize();
    if (!owner) {
        Error(kPointObjBlock);
        return true;
    }
    CollectObjects();
    selection.SetFactors(width, height);
    for (cBlockPoint *node : selection.children)
        if (node->object && node->object != this) node->object->SaveToBlockPoint(node);
    for (cPObjBlockMark *nested : NestedMarks(*this)) nested->Recalculate();
    return true;
}

cRectangl cPObjBlockMark::RectOver(cPObjOwnBase &from) const {
    // A block over a staff's middle line means the music of its measures:
    // a note on ledger lines, a drum written low, a rest raised high or a
    // lyric under the lines is cut, copied, pasted and dragged with the
    // rest, or it would stay behind and sound with what is pasted there.
    // Copy, cut, paste and drag all take what this gathers.
    if (!from.BlockTakesAllHeights(y, FarEdge(y, height))) return cRectangl(x, y, width, height);
    return cRectangl(x, INT32_MIN / 2, width, INT32_MAX);
}

void cPObjBlockMark::CollectObjects() {
    cPObjPoint *first = owner ? owner->NextCovered(nullptr, nullptr) : nullptr;
    selection.Set(first, width, height, false);
    if (!selection.children.empty() || GetChildCount() > 0 || !first) return;
    // Every further owner the block covers collects in a mark of its own.
    for (cPObjPoint *next = ownMembersOnly ? nullptr : owner->NextCovered(first, nullptr); next;
         next = owner->NextCovered(next, nullptr)) {
        cPObjOwnBase *covered = AsOwner(next);
        if (!covered) continue;
        auto *nested = static_cast<cPObjBlockMark *>(NewSameClassNamed(this));
        if (!nested) continue;
        nested->CopyFrom(*this);
        // The marks hold no order among themselves: each goes last without
        // a scan over those made before it.
        SetInsertHint(int32_t(GetChildCount()));
        AddChild(nested);
        nested->SetOwner(covered);
        nested->parentMark = this;
        nested->CollectObjects();
    }
    cPObjOwnBase *from = AsOwner(first);
    if (!from) return;
    const cRectangl rect = RectOver(*from);
    uint16_t firstIndex = kNoChildIndex, lastIndex = kNoChildIndex;
    from->FindChildrenInRect(rect, &firstIndex, &lastIndex, kRectPosition | kRectAnyOrder);
    if (firstIndex == kNoChildIndex) return;
    // A mark over nothing but itself.
    if (firstIndex == lastIndex && from->GetChild(firstIndex) == this) return;
    selection.firstIndex = firstIndex;
    selection.lastIndex = lastIndex;
    for (int32_t i = firstIndex; i <= lastIndex; ++i) {
        cPObjPoint *c = from->GetChild(uint16_t(i));
        if (!c) {
            ErrorInvalidObject();
            continue;
        }
        // Marks are never covered: this one, and any other drawn over it,
        // would otherwise be copied, pasted and moved as content.
        if (IsBlockMark(c) || (ownMembersOnly ? IsFurtherCoveredOwner(c) : IsNestedOwner(c)) ||
            c->TestRect(rect, kRectPosition) != 0)
            continue;
        selection.AddChild(c, true);
    }
}

int32_t cPObjBlockMark::ReinsertInOwner() {
    if (cPObjOwnBase *up = FindOwner(0, 0)) {
        std::vector<cPObjPoint *> covered;
        for (cBlockPoint *node : selection.children)
            if (node->object && up->HoldsChild(node->object)) covered.push_back(node->object);
        // Moved together, the objects go back side by side: each one's place
        // is looked for from where the first stood, then from the one before.
        int32_t hint = covered.empty() ? -1 : up->FindChildIndex(covered.front());
        for (cPObjPoint *obj : covered) up->RemoveChild(obj);
        for (cPObjPoint *obj : covered) {
            up->SetInsertHint(hint);
            up->AddChild(obj);
            up->SetInsertHint(-1);
            if (const int32_t at = up->FindChildIndex(obj); at >= 0) hint = at + 1;
        }
    }
    for (cPObjBlockMark *nested : NestedMarks(*this)) nested->ReinsertInOwner();
    return 0;
}

// --- Moving -------------------------------------------------------------------

void cPObjBlockMark::MoveBy(int32_t dx, int32_t dy) {
    KeepUsersDrag(dx, dy);
    MoveOrStretch(dx, dy, (EditSession().editMode & kEditModeMask) == kEditMove);
}

bool cPObjBlockMark::CoversSymbols() {
    if (!selection.children.empty()) return true;
    for (cPObjBlockMark *nested : NestedMarks(*this))
        if (nested->CoversSymbols()) return true;
    return false;
}

void cPObjBlockMark::MoveOrStretch(int32_t dx, int32_t dy, bool move) { Transform(dx, dy, move, 0); }

void cPObjBlockMark::StretchAndShiftX(int32_t dx, int32_t shift) { Transform(dx, 0, false, shift); }

void cPObjBlockMark::Transform(int32_t dx, int32_t dy, bool move, int32_t shift) {
    InvalidateBefore();
    if (!followX) dx = shift = 0;
    if (!followY) dy = 0;
    if (move) {
        x += dx;
        y += dy;
    } else {
        if (width + dx < kBlockMinExtent) dx = 0;
        if (height + dy < kBlockMinExtent) dy = 0;
        width += dx;
        height += dy;
        // Each object's place is scaled from the moved left edge, with the
        // shift added to it first: the two cancel in the distance scaled.
        x += shift;
    }
    cPObjOwnBase *from = CoveredOwner();
    for (cBlockPoint *node : selection.children) {
        cPObjPoint *obj = node->object;
        // An object that left the covered owner may be gone: never touched.
        if (!obj || !from || !from->HoldsChild(obj)) {
            ErrorInvalidObject();
            continue;
        }
        obj->InvalidateBefore();
        if (move)
            obj->ScaleTo(node, x, y, dx, dy, width, height, 0, 0);
        else
            obj->ScaleTo(node, x, y, shift, 0, selection.factorX, selection.factorY, width, height);
        obj->InvalidateAfter();
    }
    gDocumentFlags |= kDocumentModified;
    for (cPObjBlockMark *nested : NestedMarks(*this)) nested->Transform(dx, dy, move, shift);
    InvalidateAfter();
}

void cPObjBlockMark::MoveBlock(int32_t dx, int32_t dy, int32_t mode) {
    MoveOrStretch(dx, dy, true);
    // The top-left corner moves; the resize back keeps the bottom-right.
    if ((uint32_t(mode) & kEditModeMask) != kEditMove) MoveOrStretch(-dx, -dy, false);
}

cPObjPoint *cPObjBlockMark::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    cPObjGroup::BeginDrag(px, py, hitKind);
    dragKept = false;
    SetCurrent(this);
    return this;
}

cPObjPoint *cPObjBlockMark::Detach(uint8_t deleteIt) {
    if (parentMark) {
        parentMark->RemoveChild(this);
        parentMark = nullptr;
    }
    cPObjGroup::Detach(0);
    if (!deleteIt) return this;
    delete this;
    return nullptr;
}

cPObjPoint *cPObjBlockMark::HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t, uint32_t,
                                            const cPObjBase *) {
    return HitTest(px, py) && (typeId == 0 || typeId == GetTypeId()) ? this : nullptr;
}

// --- Drawing ------------------------------------------------------------------

cPObjPoint *cPObjBlockMark::Draw() {
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w) {
        ErrorInvalidDevice();
        return this;
    }
    const int32_t previousStyle = w->SetLineStyle(this == EditSession().blockMark ? 1 : 3);
    const int32_t right = FarEdge(x, width), bottom = FarEdge(y, height);
    w->DrawLine(x, y, right, y);
    w->DrawLine(right, y, right, bottom);
    w->DrawLine(right, bottom, x, bottom);
    w->DrawLine(x, bottom, x, y);
    const int32_t corners[4][2] = {{x, y}, {right, y}, {right, bottom}, {x, bottom}};
    for (const auto &corner : corners)
        w->FillEllipse(corner[0] - kBlockHandleRadius, corner[1] - kBlockHandleRadius, kHandleSize, kHandleSize);
    w->SetLineStyle(previousStyle);
    return this;
}

// --- Commands and text lines --------------------------------------------------

bool cPObjBlockMark::IsCommandTarget(const sCommandPrm *record) const {
    if (!record || !record->target) return false;
    for (const cPObjBlockMark *mark = this; mark; mark = mark->parentMark)
        if (record->target == mark) return true;
    return false;
}

tStatus cPObjBlockMark::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    // A walk over the owner's children meets the mark as one child among
    // them: it answers as an owner, with its own line and its nested marks.
    // Only a command sent to the block (this mark, or the mark this one is
    // nested in) goes to what it covers, and only through an owner.
    if (!owner || !IsCommandTarget(record)) return cPObjGroup::OnCommand(commandId, mask, record);
    return CommandCovered(commandId, mask, record);
}

tStatus cPObjBlockMark::CommandCovered(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    cPObjOwnBase *up = owner;
    void *state = nullptr;
    cPObjPoint *previous = nullptr;
    tStatus result = 0;
    // The covered objects are used up by the command.
    while (!selection.children.empty()) {
        cPObjPoint *obj = selection.PopChild();
        if (!obj || !up->HoldsChild(obj)) continue;
        result = std::min(result, up->CommandToChild(commandId, mask, record, obj, previous, &state));
        previous = obj;
    }
    const std::vector<cPObjBlockMark *> nestedMarks = NestedMarks(*this);
    for (cPObjBlockMark *nested : nestedMarks) {
        result = std::min(result, up->CommandToChild(commandId, mask, record, nested, previous, &state));
        previous = nested;
    }
    result = std::min(result, up->CommandToChild(commandId, mask, record, nullptr, previous, &state));
    if (state) Error(kPointObjBlock);
    if (parentMark) return result;
    // A top-level mark collects again, nested marks and all.
    if (!nestedMarks.empty()) {
        Clear(0);
        Recalculate();
    }
    return result;
}

tStatus cPObjBlockMark::ExportHead(sCmdExpAsc *record) {
    const tStatus result = cPObjGroup::ExportText(record);
    if (result < 0) return result;
    *record->output << " = " << int32_t(followX) << ", " << int32_t(followY);
    return 0;
}

tStatus cPObjBlockMark::ExportText(sCmdExpAsc *record) {
    const tStatus result = ExportHead(record);
    if (result < 0) return result;
    WriteBracketLines(record, [&] { return parentMark && parentMark->ExportHead(record) >= 0; });
    return 0;
}

tStatus cPObjBlockMark::ImportText(sCmdImpAsc *record) {
    const tStatus result = cPObjGroup::ImportText(record);
    if (result != 0) return result;
    cAsciiFile &in = *record->input;
    in.Expect(u"=");
    const int32_t fx = in.ReadInt();
    in.Expect(u",");
    const int32_t fy = in.ReadInt();
    // A nested mark's line names the mark it was nested in, which a mark
    // being read does not have: the line is passed over.
    ReadBracketLines(in, [&] { in.SkipLine(); });
    if (in.GetErrorLatch() == 0) SetFollow(uint8_t(fx), uint8_t(fy));
    return in.GetErrorLatch();
}

// --- Copy, cut and paste ------------------------------------------------------

cPObjBlockGroup *cPObjBlockMark::CopyBlock(cPObjBlockMark *mark) {
    cPObjBlockMark *m = mark ? mark : EditSession().blockMark;
    // The user's copy keeps what its notes sound here, for the paste.
    paste_pitches::tPairs copied;
    const bool users = !mark && gCurrentDocument;
    cPObjBlockGroup *group = CopyCovered(m, users ? &copied : nullptr);
    if (!group) return nullptr;
    if (users && !copied.empty())
        paste_pitches::Remember(paste_pitches::Hear(*gCurrentDocument), copied, group->Sounded());
    if (!mark) {
        delete gBlockClipboard;
        gBlockClipboard = group;
    }
    return group;
}

cPObjBlockGroup *cPObjBlockMark::CopyCovered(cPObjBlockMark *m, paste_pitches::tPairs *copied) {
    cPObjOwnBase *from = m ? m->FindOwner(0, 0) : nullptr;
    if (!from) return nullptr;
    cPObjPoint *ownerCopy = NewSameClassNamed(from);
    if (!ownerCopy) return nullptr;
    ownerCopy->CopyFrom(*from);
    ownerCopy->SetOwner(nullptr);
    auto *group = new cPObjBlockGroup;
    group->PlaceIn(nullptr, m->x, m->y);
    group->SetSize(m->width, m->height);
    group->SetSourceOwner(ownerCopy);
    cPObjOwnBase *covered = m->CoveredOwner();
    for (cBlockPoint *node : m->selection.children) {
        cPObjPoint *c = node->object;
        if (!c || !covered || !covered->HoldsChild(c)) continue;
        cPObjPoint *clone = NewSameClassNamed(c);
        if (!clone) continue;
        clone->Assign(*c);
        // Relative to the mark's top-left point.
        clone->MoveXY(-group->x, -group->y);
        // Copied in order: each goes last without a scan over the others.
        // Its owner is known as it joins (a copied group's begin looks
        // there for the link copied ahead of it).
        clone->SetOwner(group);
        group->SetInsertHint(int32_t(group->GetChildCount()));
        group->AddChild(clone);
        if (copied) copied->emplace_back(c, clone);
    }
    for (cPObjBlockMark *nested : NestedMarks(*m)) {
        if (cPObjBlockGroup *sub = CopyCovered(nested, copied)) {
            group->AddChild(sub);
            sub->SetOwner(group);
        }
    }
    // The group's own point becomes relative to the source owner; its
    // children keep their places relative to it.
    group->cPObjBase::MoveX(-ownerCopy->x);
    group->cPObjBase::MoveY(-ownerCopy->y);
    return group;
}

namespace {

// Where a mark stood and how big it was: the mark read back with the score
// is found by it, the outermost with that rectangle.
class cMarkPlace {
public:
    explicit cMarkPlace(const cPObjBlockMark &mark)
        : markX(mark.GetX()), markY(mark.GetY()), markWidth(mark.GetSizeWidth()), markHeight(mark.GetSizeHeight()) {}

    cPObjBlockMark *MarkIn(cPObjOwnBase &in) const {
        const uint16_t count = in.GetChildSlots();
        for (uint16_t i = 0; i < count; ++i) {
            cPObjPoint *c = in.GetChild(i);
            auto *mark = dynamic_cast<cPObjBlockMark *>(c);
            if (mark && !mark->GetParentMark() && mark->GetX() == markX && mark->GetY() == markY &&
                mark->GetSizeWidth() == markWidth && mark->GetSizeHeight() == markHeight)
                return mark;
            auto *owner = mark ? nullptr : AsOwner(c);
            if (cPObjBlockMark *found = owner ? MarkIn(*owner) : nullptr) return found;
        }
        return nullptr;
    }
    // Read back, the mark covers nothing until it collects again.
    void ReturnTo(cPObjBlockMark &mark) const { mark.ReturnTo(markX, markY, markWidth, markHeight); }
    bool IsWhere(const cPObjBlockMark &mark) const {
        return mark.GetX() == markX && mark.GetY() == markY && mark.GetSizeWidth() == markWidth &&
               mark.GetSizeHeight() == markHeight;
    }
    // The mark read back is the current one again, after a command the
    // guard took back; the undo history the guard kept stays.
    void CurrentAgainIn(cPObjOwnBase &in) const {
        cPObjBlockMark *mark = MarkIn(in);
        EditSession().blockMark = mark;
        if (mark) ReturnTo(*mark);
    }

private:
    int32_t markX, markY, markWidth, markHeight;
};

// A cut, or the user's drag of a block, as one undo step.  What a block
// covers reaches into everything around it (ties and beams to notes
// outside, lyrics, the systems' bar lines), so the step keeps the score as
// it stood, its marks with it, and reads it back; the mark then is the
// current one again.  The steps before it wait in it from the start.
class cUnBlock : public cUnLayout {
public:
    cUnBlock(PointWindowObject &document, const cPObjBlockMark &mark, const char16_t *name)
        : cUnLayout(document, sAsText{}), place(mark), typeName(name) {
        if (auto &undo = EditSession().undo) HoldOlderSteps(*undo, cHistoryPlaces(document, undo.get()));
    }
    // The score an edit transaction kept before its command, with the mark
    // as it stood; the transaction hands it the older steps.
    cUnBlock(cKeptScore before, const cMarkPlace &where, const char16_t *name)
        : cUnLayout(std::move(before)), place(where), typeName(name) {}

    const char16_t *TypeName() const override { return typeName; }

    tStatus Apply() override {
        if (Validate() != 0) return 0;
        cUnLayout::Apply();
        cPObjBlockMark *mark = gCurrentDocument ? place.MarkIn(*gCurrentDocument) : nullptr;
        if (!mark) return 0;
        cPObjBlockMark::SetCurrent(mark);
        place.ReturnTo(*mark);
        return 0;
    }

private:
    cMarkPlace place;
    const char16_t *typeName;
};

}  // namespace

void cPObjBlockMark::KeepUsersDrag(int32_t dx, int32_t dy) {
    // The user's drag is the one whose pointer holds the mark.
    cEditSession &session = EditSession();
    if (dragKept || session.hover != this || !session.undo || !gCurrentDocument) return;
    if ((followX ? dx : 0) == 0 && (followY ? dy : 0) == 0) return;
    if (!CoversSymbols()) return;
    dragKept = true;
    session.undo->Push(new cUnBlock(*gCurrentDocument, *this, u"UnMoveBlock"));
}

cPObjBlockGroup *cPObjBlockMark::CutBlock(cPObjBlockMark *mark, int32_t depth) {
    cPObjBlockMark *m = mark ? mark : EditSession().blockMark;
    if (!m) return nullptr;
    cPObjBlockGroup *copy = depth == 0 ? CopyBlock(mark) : nullptr;
    if (mark || !gCurrentDocument) {
        m->CutCovered();
        return copy;
    }
    // The user's cut runs as one edit transaction.  Done, its undo step
    // reads back the score the transaction kept before it (only the current
    // mark's cut is undone, as its paste is, and only a cut that took
    // something); taken back, the score and its mark are read back, and the
    // cut is no step of the undo list.
    std::vector<cPObjPoint *> covered;
    m->CollectRun(covered);
    const cMarkPlace place(*m);
    int32_t cut = 0;
    const auto step = [&](cKeptScore before) -> std::unique_ptr<cUnLayout> {
        if (depth != 0 || cut <= 0) return nullptr;
        return std::make_unique<cUnBlock>(std::move(before), place, u"UnCut");
    };
    // The symbols cut go from every record that names them: the steps so
    // far wait aside meanwhile, for the cut's step to hold them.
    const auto cutCovered = [&] {
        std::unique_ptr<cPointUndo> &undo = EditSession().undo;
        std::unique_ptr<cPointUndo> history;
        if (undo) history = std::exchange(undo, std::make_unique<cPointUndo>());
        cut = m->CutCovered();
        if (history) undo = std::move(history);
    };
    if (cGuardedEdit::RunTakingOut(*gCurrentDocument, covered, cutCovered, step) == eEditEnd::kTakenBack)
        place.CurrentAgainIn(*gCurrentDocument);
    return copy;
}

int32_t cPObjBlockMark::CutCovered() {
    // Every mark's run is gathered before any symbol goes: a cut on one
    // staff may hand a symbol back to another (a tie's far end there).
    cBlockPoint run;
    std::vector<cPObjOwnBase *> owners;
    GatherRun(run, owners, true);
    int32_t cut = 0;
    while (!run.children.empty()) {
        cPObjPoint *obj = run.PopChild();
        cPObjOwnBase *holder = obj ? obj->FindOwner(0, 0) : nullptr;
        if (!holder || std::find(owners.begin(), owners.end(), holder) == owners.end()) continue;
        holder->RemoveChild(obj);
        holder->Recalculate();
        // No record may name it once it is gone.
        if (auto &undo = EditSession().undo) undo->Purge(obj);
        delete obj;
        ++cut;
    }
    ClearCovered();
    return cut;
}

void cPObjBlockMark::ClearCovered() {
    for (cPObjBlockMark *nested : NestedMarks(*this)) nested->ClearCovered();
    Clear(0);
    InvalidateAfter();
}

void cPObjBlockMark::GatherRun(cBlockPoint &run, std::vector<cPObjOwnBase *> &owners, bool withHeld) {
    if (cPObjOwnBase *from = CoveredOwner()) {
        owners.push_back(from);
        // The run is what the mark collected, as it was copied: the owner's
        // list between its first and last symbol may hold others outside
        // the mark's rectangle (a text above the staff, a high note), and a
        // walk along the list stopping at one left the rest copied but not
        // cut.  What a covered holder holds follows it: cutting one symbol
        // may hand it back to the owner (a tie's far end gives its note
        // back when the tie's begin goes), and it was copied with its
        // holder.  A symbol deleted meanwhile leaves the run by itself.
        for (cBlockPoint *node : selection.children) {
            cPObjPoint *obj = node->object;
            if (!obj || IsBlockMark(obj) || IsNestedOwner(obj) || obj->FindOwner(0, 0) != from) continue;
            run.AddChild(obj, false);
            cPObjOwnBase *holder = withHeld ? AsOwner(obj) : nullptr;
            for (uint16_t i = 0; holder && i < holder->GetChildSlots(); ++i)
                if (cPObjPoint *held = holder->GetChild(i)) run.AddChild(held, false);
        }
    }
    for (cPObjBlockMark *nested : NestedMarks(*this)) nested->GatherRun(run, owners, withHeld);
}

void cPObjBlockMark::CollectRun(std::vector<cPObjPoint *> &into) {
    cBlockPoint run;
    std::vector<cPObjOwnBase *> owners;
    GatherRun(run, owners, false);
    for (cBlockPoint *node : run.children)
        if (node->object) into.push_back(node->object);
}

namespace {

// A mark made for one move of what stands from some x on, gone with it.
class cPassingMark {
public:
    explicit cPassingMark(cPObjBlockMark *made) : mark(made) {}
    ~cPassingMark() { delete mark->Detach(0); }
    cPassingMark(const cPassingMark &) = delete;
    cPassingMark &operator=(const cPassingMark &) = delete;
    cPObjBlockMark *operator->() const { return mark; }

private:
    cPObjBlockMark *mark;
};

// How far a mark over the rest of an owner reaches: past anything a staff
// can hold, above, below and to the right.
constexpr int32_t kFarReach = 1 << 24;

// The rightmost place of a clone of the group, relative to the group's
// left edge; -1 for none.
int32_t RightmostClone(cPObjBlockGroup &group) {
    int32_t right = -1;
    for (uint16_t i = 0; i < group.GetChildSlots(); ++i) {
        cPObjPoint *c = group.GetChild(i);
        if (!c) continue;
        if (c->GetTypeId() == cPObjBlockGroup::kClassId)
            right = std::max(right, RightmostClone(*static_cast<cPObjBlockGroup *>(c)));
        else
            right = std::max(right, c->GetX());
    }
    return right;
}

// Takes back the room a paste made: what moved on goes back once the
// clones are out.  Names the owner the room was made in, as a record
// names its symbol.
class cUnMakeRoom : public cPointUndo::cUndelete {
public:
    cUnMakeRoom(cPObjOwnBase &over, int32_t movedFrom, int32_t movedBy)
        : cUndelete(&over), from(movedFrom), dx(movedBy) {}
    // The owner belongs to the document.
    ~cUnMakeRoom() override { object = nullptr; }

    const char16_t *TypeName() const override { return u"UnMakeRoom"; }
    tStatus Validate() const override { return FindObjectAgain() ? 0 : kFailed; }
    tStatus Apply() override {
        if (auto *over = AsOwner(FindObjectAgain())) cPObjBlockMark::MoveOwnersFrom(*over, from, -dx);
        return 0;
    }
    void Named(const std::function<void(const cPObjBase *)> &visit) const override {
        cUndelete::Named(visit);
        if (object) visit(object);
    }
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) override {
        RenameOwner(to);
        if (object) object = dynamic_cast<cPObjPoint *>(to(object));
        return true;
    }

private:
    int32_t from, dx;
};

}  // namespace

cPObjBlockMark *cPObjBlockMark::MarkFrom(cPObjOwnBase &over, int32_t fromX) {
    auto *mark = new cPObjBlockMark;
    mark->SetFollow(1, 1);
    const int32_t top = over.GetBounds()->Top();
    mark->Place(&over, fromX, Saturate(int64_t(top) - kFarReach), kFarReach, 2 * kFarReach);
    return mark;
}

void cPObjBlockMark::MoveOwnersFrom(cPObjOwnBase &over, int32_t fromX, int32_t dx) {
    if (dx == 0) return;
    const cPassingMark rest(MarkFrom(over, fromX));
    rest->MoveBlock(dx, 0, kEditMove);
}

bool cPObjBlockMark::CoveredSpan(int32_t &left, int32_t &tolerance) {
    bool any = false;
    for (cBlockPoint *node : selection.children) {
        cPObjPoint *c = node->object;
        if (!c) continue;
        left = any ? std::min(left, c->GetX()) : c->GetX();
        tolerance = std::max(tolerance, c->GetSpacingToleranceX());
        any = true;
    }
    for (cPObjBlockMark *nested : NestedMarks(*this)) {
        int32_t nestedLeft = 0;
        if (!nested->CoveredSpan(nestedLeft, tolerance)) continue;
        left = any ? std::min(left, nestedLeft) : nestedLeft;
        any = true;
    }
    return any;
}

cPObjBlockMark::sRoom cPObjBlockMark::MakeRoomFor(cPObjBlockGroup &group) {
    cPObjOwnBase *over = FindOwner(0, 0);
    if (!over || !followX) return {};
    // The clones go in at the mark's left edge; what stood there goes on
    // after the last of them, far enough not to sound with it.
    int32_t left = 0, tolerance = 0;
    {
        const cPassingMark rest(MarkFrom(*over, x));
        if (!rest->CoveredSpan(left, tolerance)) return {};
    }
    const int32_t rightmost = RightmostClone(group);
    int64_t needed = int64_t(x) + group.GetSizeWidth();
    if (rightmost >= 0) needed = std::max<int64_t>(needed, int64_t(x) + rightmost + tolerance + 1);
    const int32_t dx = Saturate(std::max<int64_t>(0, needed - left));
    MoveOwnersFrom(*over, left, dx);
    return {Saturate(int64_t(left) + dx), dx};
}

namespace {

// One paste as one undo step: every clone it put into the score comes out
// again, newest first, and the mark goes back to the place and size it had
// before the paste moved it over the clones.  The mark may have been ended
// since (a save, another block): only a current mark that stands where the
// paste left it is the paste's.
class cUnpaste : public cPointUndo::cUnStep {
public:
    explicit cUnpaste(const cPObjBlockMark *pastingMark) : cUnStep(u"UnPaste") {
        if (pastingMark) before.emplace(*pastingMark);
    }

    // Added before the clones: taken back after them.
    void AddRoom(cPObjOwnBase &over, const cPObjBlockMark::sRoom &room) {
        if (room.dx != 0) Add(std::make_unique<cUnMakeRoom>(over, room.from, room.dx));
    }
    void AddClones(const std::vector<cPObjPoint *> &clones) {
        for (cPObjPoint *clone : clones) Add(std::make_unique<cPointUndo::cUncreate>(clone, true));
    }
    void AddSigns(const std::vector<cPObjPoint *> &signs) {
        for (cPObjPoint *sign : signs) Add(std::make_unique<cPointUndo::cUncreate>(sign, false));
    }
    void LeftMark(const cPObjBlockMark *mark) {
        if (mark) after.emplace(*mark);
    }

    tStatus Apply() override {
        if (Validate() != 0) return 0;
        cUnStep::Apply();
        cPObjBlockMark *mark = EditSession().blockMark;
        if (mark && before && after && after->IsWhere(*mark)) before->ReturnTo(*mark);
        return 0;
    }

private:
    std::optional<cMarkPlace> before, after;
};

}  // namespace

cPObjOwnBase *cPObjBlockMark::PasteBlock(cPObjBlockMark *mark, cPObjBlockGroup *group,
                                         cPObjOwnBase *previousTarget) {
    if (previousTarget) return PasteClones(mark, group, previousTarget, nullptr);
    cPObjBlockMark *m = mark ? mark : EditSession().blockMark;
    auto record = std::make_unique<cUnpaste>(m);
    std::vector<cPObjPoint *> pasted;
    cPObjOwnBase *target = nullptr;
    cPObjBlockGroup *g = group ? group : gBlockClipboard;
    cPObjOwnBase *up = m ? m->FindOwner(0, 0) : nullptr;
    sRoom room;
    paste_pitches::sSpelled spelled;
    auto paste = [&] {
        // The user's paste goes in at the mark's left edge, and what stood
        // there moves on after it rather than sounding with it.
        const bool users = !mark && g && up && AsOwner(up->NextCovered(nullptr, g->GetSourceOwner()));
        // Its notes sound as they did where they were copied, and the
        // notes it moves on as they did here.
        const bool keepPitches = users && gCurrentDocument && !g->Sounded().empty();
        paste_pitches::tHeard before;
        if (keepPitches) before = paste_pitches::Hear(*gCurrentDocument);
        if (users) room = m->MakeRoomFor(*g);
        paste_pitches::tPairs fromCopies;
        target = PasteClones(m, group, nullptr, &pasted, keepPitches ? &fromCopies : nullptr);
        if (keepPitches && target)
            spelled = paste_pitches::Keep(*gCurrentDocument, g->Sounded(), fromCopies, before, pasted);
        return pasted;
    };
    // The user's paste (through the current mark) runs under the guard; a
    // paste taken back read the score back, its mark with it, and is no
    // step of the undo list.
    if (!mark && gCurrentDocument) {
        const cMarkPlace place(*m);
        if (cGuardedEdit::RunPuttingIn(*gCurrentDocument, paste) == eEditEnd::kTakenBack) {
            place.CurrentAgainIn(*gCurrentDocument);
            return nullptr;
        }
    } else {
        paste();
    }
    auto &undo = EditSession().undo;
    if (!target || !undo) return target;
    if (up) record->AddRoom(*up, room);
    record->AddClones(pasted);
    // Taken back first: the notes that stood there lose their signs
    // before the clones go.
    record->AddSigns(spelled.restoring);
    record->LeftMark(m);
    // Only the current mark's paste is undone: another mark's would leave
    // older records naming the objects it moved.
    if (m == EditSession().blockMark && !record->IsEmpty())
        undo->Push(record.release());
    else if (m != EditSession().blockMark)
        undo->Clear();
    return target;
}

void cPObjBlockMark::ReturnTo(int32_t px, int32_t py, int32_t w, int32_t h) {
    InvalidateAfter();
    x = px;
    y = py;
    SetSize(w, h);
    Clear(0);
    Recalculate();
    InvalidateAfter();
}

cPObjOwnBase *cPObjBlockMark::PasteClones(cPObjBlockMark *mark, cPObjBlockGroup *group,
                                          cPObjOwnBase *previousTarget, std::vector<cPObjPoint *> *pasted,
                                          paste_pitches::tPairs *fromCopies) {
    cPObjBlockMark *m = mark ? mark : EditSession().blockMark;
    cPObjBlockGroup *g = group ? group : gBlockClipboard;
    cPObjOwnBase *up = m ? m->FindOwner(0, 0) : nullptr;
    if (!g || !up) return nullptr;
    // Without a covered owner to paste into nothing changes.
    cPObjOwnBase *target = AsOwner(up->NextCovered(previousTarget, g->GetSourceOwner()));
    if (!target) return nullptr;
    m->InvalidateAfter();
    const int32_t baseX = m->followX ? m->x : g->x + target->x;
    const int32_t baseY = m->followY ? m->y : g->y + target->y;
    cPObjOwnBase *nextTarget = target;
    // The clones come in their owner's order: each one's place is looked for
    // from the place of the one before.
    int32_t hint = -1;
    const uint16_t count = g->GetChildCount();
    for (uint16_t i = 0; i < count; ++i) {
        cPObjPoint *c = g->GetChild(i);
        if (!c) continue;
        if (c->GetTypeId() == cPObjBlockGroup::kClassId) {
            // Nested groups go into the following covered owners, while
            // there are any.
            if (nextTarget)
                nextTarget = PasteClones(m, static_cast<cPObjBlockGroup *>(c), nextTarget, pasted, fromCopies);
            continue;
        }
        cPObjPoint *clone = NewSameClassNamed(c);
        if (!clone) continue;
        clone->Assign(*c);
        if (cPObjPoint *instead = clone->PastedInPlace(); instead != clone) {
            delete clone;
            clone = instead;
        }
        clone->SetOwner(target);
        clone->MoveXY(baseX, baseY);
        target->SetInsertHint(hint);
        const bool added = target->AddChild(clone);
        target->SetInsertHint(-1);
        // A clone the owner refuses belongs to nobody.
        if (!added) {
            delete clone;
            continue;
        }
        if (const int32_t at = target->FindChildIndex(clone); at >= 0) hint = at + 1;
        if (pasted) pasted->push_back(clone);
        if (fromCopies) fromCopies->emplace_back(c, clone);
    }
    if (!previousTarget) {
        // The mark takes the pasted block's place and size and covers the
        // clones.
        if (!m->followX) m->x = g->x + target->x;
        if (!m->followY) m->y = g->y + target->y;
        m->SetSize(g->GetSizeWidth(), g->GetSizeHeight());
        m->Clear(0);
        m->Recalculate();
        m->InvalidateAfter();
    }
    return target;
}
