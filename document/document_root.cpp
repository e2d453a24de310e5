// The document root: drawing the document, keys and the mouse edits.  A
// mouse edit is OnMouseDown (pick or place, record for undo, start the
// drag), any number of OnMouseMove, then OnMouseUp (re-sort, recalculate,
// end the drag); between them the session's hover symbol is the object
// under edit.
#include "document/document_root.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/page_breaks.h"
#include "document/undo_list.h"
#include "ui/view_port.h"

namespace {



// Ends an edit whose object may not stay: it goes with every undo record
// that names it and leaves none of its own, so undo cannot bring back what
// the edit has just thrown away.
void DropEditedObject(cEditSession &session, cPObjPoint *obj) {
    auto *target = dynamic_cast<cPObjPoint *>(obj->GetEditTarget());
    if (!target) return;
    if (auto &undo = session.undo) {
        undo->Purge(obj);
        undo->Purge(target);
    }
    if (obj->IsSelected()) obj->ClearSelection(0, 0);
    // A unit with children dissolves into its owner and deletes itself.
    delete target->Detach(0);
    gDocumentFlags |= kDocumentRemoved;
    if (gCurrentScoreWindow) gCurrentScoreWindow->HideCaret();
}

}  // namespace

PointWindowObject::PointWindowObject(cViewPortBase *window) : fileName(u"NoName"), scoreWindow(window) {
    width = 0;
    height = 0;
    EditSession().lastMouseX = 0;
    EditSession().lastMouseY = 0;
    gCurrentDocument = this;
}

PointWindowObject::~PointWindowObject() {
    ClearSelection(0, 0);
    Clear(0);
    cPObjBlockGroup::DeleteClipboard();
    if (gCurrentDocument == this) gCurrentDocument = nullptr;
}

cGraphDvc *PointWindowObject::Window() const { return gCurrentScoreWindow ? gCurrentScoreWindow : scoreWindow; }

bool PointWindowObject::LiesBefore(const cPObjBase &child, int32_t px, int32_t py) const {
    return GetChildOrder() == 0 ? child.GetY() < py : child.GetX() < px;
}

// --- Drawing ----------------------------------------------------------------

void PointWindowObject::DrawPageEdge() {
    cGraphDvc *w = Window();
    cGraphDvc *out = gOutputWindow;
    if (!w || !out) return;
    const int32_t pageWidth = Unzoomed(out->GetWidth(), out->GetZoomX());
    const float zoomY = w->GetZoomY();
    const double height = zoomY > 0 ? double(w->GetHeight()) / zoomY : double(w->GetHeight());
    const int32_t bottom = int32_t(height - 1.0 - double(w->GetOriginY()));
    const tColour kept = w->SetColour(0x00C0F27D);
    w->DrawLine(pageWidth, -w->GetOriginY(), pageWidth, bottom);
    w->SetColour(kept);
}

cPObjPoint *PointWindowObject::Draw() {
    cDrawPass pass;
    gDrawBudget = 0xFFFFFFFF;
    if (drawNesting != 0) {
        Error(kPointObjNestedDraw);
        return this;
    }
    ++drawNesting;
    if (cGraphDvc *w = Window()) w->SetLineWidth(1);
    cPObjGroup::Draw();
    DrawPageEdge();
    --drawNesting;
    return this;
}

cRectangl *PointWindowObject::DrawRect(const cRectangl &rect, int16_t flags) {
    cDrawPass pass;
    cRectangl result(0, 0, 0, 0);
    const cRectangl own = *GetBounds();
    gDrawBudget = 0xFFFFFFFF;
    if (drawNesting != 0) {
        Error(kPointObjNestedDraw);
        return cRectangl::TempCopy(result);
    }
    ++drawNesting;
    if (TestRect(rect, int16_t(flags & kRectInside)) == 0) {
        DrawGroupParts();
        result.Union(own);
    }
    uint16_t first = kNoChildIndex, last = kNoChildIndex;
    result.Union(*FindChildrenInRect(rect, &first, &last, uint32_t(uint16_t(flags))));
    if (first != kNoChildIndex)
        for (uint32_t i = first; i <= last; ++i)
            if (cPObjPoint *c = GetChild(uint16_t(i))) c->Draw();
    DrawPageEdge();
    --drawNesting;
    return cRectangl::TempCopy(result);
}

cRectangl *PointWindowObject::Redraw(cEditSession &session, int16_t flags) {
    const cSessionInUse inUse(session);
    cDrawPass pass;
    cGraphDvc *w = Window();
    if (!w) {
        ErrorInvalidDevice();
        return cRectangl::Temp(0, 0, 0, 0);
    }
    const cRectangl view(-w->GetOriginX(), -w->GetOriginY(), Unzoomed(w->GetWidth(), w->GetZoomX()),
                         Unzoomed(w->GetHeight(), w->GetZoomY()));
    // The child before the view may reach into it: it is drawn before the
    // first child in view, or alone when no child lies in view.
    cPObjPoint *previous = nullptr;
    bool reachedView = false;
    const uint16_t count = GetChildSlots();
    for (uint16_t i = 0; i < count; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        bool beyond = false;
        if (c->GetY() >= view.Top()) {
            if (!reachedView && previous && previous->GetY() < view.Top()) previous->DrawRect(view, flags);
            reachedView = true;
            c->DrawRect(view, flags);
            beyond = c->GetY() > view.Bottom();
        }
        if (!(c->GetTypeFlags(0) & kTypePageBreak)) previous = c;
        if (beyond) break;
    }
    if (!reachedView && previous && previous->GetY() < view.Top()) previous->DrawRect(view, flags);
    DrawPageEdge();
    return cRectangl::TempCopy(view);
}

void PointWindowObject::InvalidateBefore() {
    cGraphDvc *w = Window();
    if (!w) return;
    AddRedrawArea(cRectangl(-w->GetOriginX(), -w->GetOriginY(), Unzoomed(w->GetWidth(), w->GetZoomX()),
                            Unzoomed(w->GetHeight(), w->GetZoomY())));
}

bool PointWindowObject::ScrollToPage(const cRectangl &rect) {
    uint16_t first = kNoChildIndex, last = kNoChildIndex;
    FindChildrenInRect(rect, &first, &last, kRectInside);
    if (last == kNoChildIndex || uint32_t(last) + 1 >= GetChildSlots()) return false;
    cPObjPoint *next = GetChild(uint16_t(last + 1));
    cGraphDvc *w = Window();
    if (!next || !w) return false;
    w->SetOrigin(0, -next->GetBounds()->Top());
    return true;
}

// --- Pages ------------------------------------------------------------------

namespace {

bool IsAutomaticBreak(const cPObjBase *c) { return c && c->GetTypeId() == cPObjBreak::kClassId; }

}  // namespace

// The automatic breaks at or below the top go and are made anew from what
// remains, in one pass over the children: what stays is walked once, the
// page ends found on the way, and the list is rebuilt with the new breaks
// merged in at their sorted places (each one where a sorted insertion would
// put it).  The walk never sees the breaks it is about to replace: the last
// child that stays is judged by its bottom whatever breaks followed it, so
// that a second pagination finds the same pages as the first.
void PointWindowObject::Paginate() {
    const uint32_t kept = gDocumentFlags;
    const int32_t h = cPObjBreak::PageHeight();
    // A page of no height cannot be filled: nothing is deleted or made.
    if (gOutputWindow && h > 0) {
        std::vector<cPObjPoint *> stay, stale;
        const uint16_t count = GetChildSlots();
        stay.reserve(count);
        for (uint16_t i = 0; i < count; ++i) {
            cPObjPoint *c = GetChild(i);
            if (!c) continue;
            if (IsAutomaticBreak(c) && c->GetY() >= 0)
                stale.push_back(c);
            else
                stay.push_back(c);
        }
        // The automatic breaks above the top after the last other child.
        size_t tail = stay.size();
        while (tail > 0 && IsAutomaticBreak(stay[tail - 1])) --tail;

        uint32_t page = 1;
        int64_t limit = h;
        std::vector<cPObjPoint *> made;
        std::vector<cPObjPoint *> walked;
        walked.reserve(stay.size());
        for (size_t i = 0; i < stay.size(); ++i) {
            cPObjPoint *c = stay[i];
            if (c->GetTypeFlags(0) & kTypePageBreak) {
                if (IsAutomaticBreak(c)) {
                    // One left at the end after a child that has shrunk
                    // above the page's end goes.
                    if (i >= tail && tail > 0 && stay[tail - 1]->GetBounds()->Bottom() < limit) {
                        stale.push_back(c);
                        continue;
                    }
                    limit += h;
                } else {
                    limit = int64_t(c->GetY()) + h;
                    if (auto *b = dynamic_cast<cPObjBreak *>(c)) b->SetPageNumber(page);
                    ++page;
                }
            }
            walked.push_back(c);
            const bool last = i + 1 >= tail;
            const int64_t at = last ? c->GetBounds()->Bottom() : c->GetY();
            // Every page end the child lies past gets its break: the pass
            // that stacks the lines counts a page at every page height, and
            // a page left out would be printed taller than the paper.
            while (at >= limit) {
                cPObjPoint *next = NewAutomaticBreak(limit, page);
                if (!next) break;
                made.push_back(next);
                ++page;
                limit += h;
            }
        }

        // The new breaks merged in where sorted insertions, one after the
        // other, would put them: each before the first child it sorts
        // before.
        const int32_t order = GetChildOrder();
        std::stable_sort(made.begin(), made.end(),
                         [order](const cPObjPoint *a, const cPObjPoint *b) { return a->SortsBefore(*b, order); });
        std::vector<cPObjPoint *> list;
        list.reserve(walked.size() + made.size());
        size_t m = 0;
        for (cPObjPoint *c : walked) {
            while (m < made.size() && made[m]->SortsBefore(*c, order)) list.push_back(made[m++]);
            list.push_back(c);
        }
        list.insert(list.end(), made.begin() + std::ptrdiff_t(m), made.end());

        // A break held twice is deleted once.
        std::sort(stale.begin(), stale.end());
        stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
        for (cPObjPoint *c : stale) c->InvalidateBefore();
        ReplaceFirstChildren(count, std::move(list));
        for (cPObjPoint *c : stale) {
            c->SetOwner(nullptr);
            delete c;
        }
        cPObjBreak::SetPageTotal(int32_t(page));
    }
    gDocumentFlags = kept & ~uint32_t(kDocumentNeedsPagination);
}

cPObjPoint *PointWindowObject::NewAutomaticBreak(int64_t at, uint32_t page) {
    cPObjPoint *made = NewById(cPObjBreak::kClassId);
    if (!made) return nullptr;
    made->PlaceIn(this, 0, Saturate(at));
    if (auto *b = dynamic_cast<cPObjBreak *>(made)) b->SetPageNumber(page);
    if (made->OnInsert()) return made;
    made->SetOwner(nullptr);
    delete made;
    return nullptr;
}

// A break ends its page: its footer is drawn, the next page starts at it.
// The breaks themselves leave no line on paper.
void PointWindowObject::DrawPages() {
    cGraphDvc *out = gOutputWindow;
    if (!out) {
        ErrorInvalidDevice();
        return;
    }
    cDrawPass pass;
    gDrawBudget = 0xFFFFFFFF;
    out->SetOrigin(0, 0);
    out->NewPage();
    out->SetLineWidth(2);
    out->SetLineWidth(1);
    const uint16_t count = GetChildSlots();
    for (uint16_t i = 0; i < count; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        const bool isBreak = (c->GetTypeFlags(0) & kTypePageBreak) != 0;
        {
            cCurrentWindowScope printing(out);
            if (!isBreak)
                c->Draw();
            else if (auto *b = dynamic_cast<cPObjBreak *>(c))
                b->DrawFooter();
        }
        if (isBreak) {
            out->NewPage();
            out->SetOrigin(0, Saturate(-int64_t(c->GetY())));
        }
    }
    cCurrentWindowScope printing(out);
    out->SetOrigin(0, 0);
    cPObjBreak::DrawLastFooter(cPObjBreak::PageHeight());
}

// --- The children -----------------------------------------------------------

uint16_t PointWindowObject::FindChildIndexAt(int32_t px, int32_t py) {
    if (px == kNoPosition || py == kNoPosition) return 0;
    uint16_t found = 0;
    const uint16_t count = GetChildSlots();
    for (uint16_t i = 0; i < count; ++i)
        if (cPObjPoint *c = GetChild(i); c && LiesBefore(*c, px, py)) found = i;
    return found;
}

cPObjPoint *PointWindowObject::FindChild(const cPObjBase *obj, int32_t px, int32_t py) {
    if (px == kNoPosition || py == kNoPosition) return cPObjGroup::FindChild(obj, px, py);
    if (!obj) return nullptr;
    const uint16_t count = GetChildSlots();
    for (uint16_t i = FindChildIndexAt(px, py); i < count; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        if (c == obj) return c;
        if (cPObjOwnBase *o = AsOwner(c))
            if (cPObjPoint *found = o->FindChild(obj, px, py)) return found;
        // Every child at the position itself is looked at: several may
        // stand there.
        const bool after = GetChildOrder() == 0 ? c->GetY() > py : c->GetX() > px;
        if (after) break;
    }
    return nullptr;
}

bool PointWindowObject::InsertChild(cPObjPoint *child) {
    gDocumentFlags |= kDocumentInserted;
    return cPObjGroup::InsertChild(child);
}

void PointWindowObject::Clear(int32_t mode) {
    if (auto &undo = EditSession().undo) undo->Clear();
    cPObjGroup::Clear(mode);
    // The window keeps this one document from score to score: emptied, it
    // is a new one, with nothing of the last file's own record (its place,
    // its extent, a unit flag) left for the next score to start with.
    x = y = 0;
    SetSize(0, 0);
    SetUnitFlag(0);
}

tStatus PointWindowObject::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                          cPObjPoint *child, cPObjPoint *previous, void **state) {
    // The mask changes as it admits objects (a start found, a stop passed):
    // a copy taken before the child's own step answers as that step did.
    std::optional<sCommandMask> probe;
    if (commandId == kCmdCondense && child && mask) probe.emplace(*mask);
    // Where what stands before the child ends, before the child's own step
    // counts it in.
    const int32_t above = commandId == kCmdCondense && record ? static_cast<sCmdCondense *>(record)->maxBottom : 0;
    const tStatus result = cMusicOwner::CommandToChild(commandId, mask, record, child, previous, state);
    if (commandId != kCmdCondense || !child || !record) return result;
    auto *r = static_cast<sCmdCondense *>(record);
    if (r->pageLimit == kFailed || r->pageHeight == kFailed || r->gapY == kFailed) return result;
    if ((child->GetTypeFlags(0) & kTypePageBreak) || !HoldsChild(child)) return result;
    if (probe && probe->Match(child) < 0) return result;
    // A child that would cross the page's end, or reach into the footer's
    // box above it (or come within the gap of either), starts the next
    // page; one taller than a page crosses a page's end wherever it
    // starts, so it stays where it stands (pushed on, it would leave its
    // page empty) and the next child starts below it on the page where it
    // ends.
    const cRectangl bounds = *child->GetBounds();
    const int64_t endGap = std::max<int64_t>(r->gapY, 0);
    const int64_t height = int64_t(bounds.Bottom()) - bounds.Top();
    if (height >= r->pageHeight) {
        const int64_t past = int64_t(bounds.Bottom()) + endGap - r->pageLimit;
        if (past >= 0) r->pageLimit = Saturate(int64_t(r->pageLimit) + (past / r->pageHeight + 1) * r->pageHeight);
        return result;
    }
    const int64_t foot = cPObjBreak::FooterRoomFor(height, r->pageHeight);
    if (int64_t(bounds.Bottom()) + endGap >= r->pageLimit - foot) {
        const int64_t top = cPObjBreak::TopOnOnePage(bounds.Top(), bounds.Bottom(), r->pageLimit, r->pageHeight,
                                                     r->gapY, above, foot);
        const int32_t d = Saturate(top - bounds.Top());
        child->MoveXY(0, d);
        r->lastY += d;
        r->maxBottom += d;
        if (top >= r->pageLimit) r->pageLimit += r->pageHeight;
    }
    return result;
}

// --- Keys and the mouse -----------------------------------------------------

tStatus PointWindowObject::OnDocumentKey(cEditSession &session, int16_t key) {
    const cSessionInUse inUse(session);
    switch (key) {
    case kKeyUndo:
        if (auto &undo = session.undo) undo->Undo();
        RedrawWholeWindow();
        return 0;
    case kKeyInsert: ToggleFlag(); return 0;
    default: break;
    }
    if (!session.focus) return kFailed;
    // A key may move what a press holds: the press is then a step.
    if (auto &undo = session.undo) undo->PressMoved();
    session.focus->InvalidateBefore();
    const tStatus result = session.focus->OnKey(key, session.lastMouseX, session.lastMouseY);
    if (session.focus) session.focus->InvalidateAfter();
    return result;
}

cPObjPoint *PointWindowObject::HitForTool(const cEditSession &session, int16_t tool, const cPObjPoint *prototype,
                                          int32_t px, int32_t py) {
    // Staffs are hit only by the staff tool; anything else goes through them.
    const bool staffTool = prototype && (prototype->GetTypeFlags(0) & kTypeStaff);
    // The selected symbol takes the click, except a selected staff or system
    // under another tool: that tool places onto it (a just placed brace
    // covers its staffs and would take every note clicked onto them).
    cPObjPoint *selected = session.selected;
    const bool selectedStaff = selected && (selected->GetTypeFlags(0) & kTypeStaff);
    // An ending stands on a bar line: its tool goes through bar lines, so
    // that a click on one places the ending there, as a click just above
    // the staff does.  The other marks of a bar line go through the ending
    // brackets, which reach over the whole measure up to its bar line: a
    // Fine clicked over the bar line that closes a second ending stands
    // there, rather than the click taking the bracket.
    const uint32_t toolFlags = prototype ? prototype->GetTypeFlags(0) : 0u;
    const uint32_t passed = (toolFlags & kTypeEnding) ? uint32_t(kTypeBar)
                            : (toolFlags & kTypeSign) ? uint32_t(kTypeEnding)
                                                      : 0u;
    if (selected && selected->HitTest(px, py) && !(selectedStaff && prototype && !staffTool) &&
        !(selected->GetTypeFlags(0) & passed))
        return selected;
    const uint32_t exclude = (staffTool ? 0u : uint32_t(kTypeStaff)) | passed;
    constexpr uint32_t kToolHit = kHitSkipsHidden | kHitOwnersFlags;
    if (cPObjPoint *hit = HitTestChildren(px, py, tool, kToolHit, exclude, nullptr)) return hit;
    return HitTestChildren(px, py, 0, kToolHit, kTypeStaff | passed, nullptr);
}

cPObjPoint *PointWindowObject::Relocate(cEditSession &session, cPObjPoint *hit, cPObjOwnBase *from, int32_t px,
                                        int32_t py) {
    if (cGraphDvc *w = Window()) w->HideCaret();
    hit->InvalidateBefore();
    from->RemoveChild(hit);
    gDocumentFlags |= kDocumentModified;
    hit->SetOwner(this);
    session.lastMouseX = px;
    session.lastMouseY = py;
    const bool inserted = InsertChild(hit);
    if (hit->ResizesWhenPlaced()) session.SwitchToResize();
    if (inserted) return SelectObject(session, hit, px, py, kDragNew);
    // Refused here, it goes back where it was rather than float free.
    hit->SetOwner(from);
    if (!from->AddChild(hit)) hit->SetOwner(nullptr);
    return nullptr;
}

cPObjPoint *PointWindowObject::TakeForEdit(cEditSession &session, cPObjPoint *hit, int16_t tool,
                                           cPObjPoint *prototype, int32_t px, int32_t py, int32_t &dragKind) {
    auto *unitPrototype = prototype && prototype->IsUnit() ? AsOwner(prototype) : nullptr;
    if (!unitPrototype || IsYes(hit->CheckTypeId(tool))) {
        if (auto &undo = session.undo) undo->RecordMove(hit);
        return hit;
    }
    // A click inside a unit of the tool's own class takes that unit.
    cPObjOwnBase *unit = hit->FindOwner(tool, 0);
    if (unit && unit->AcceptsChild(prototype, kAcceptMember) != prototype && IsYes(unit->CheckTypeId(tool)) &&
        unit->HitTest(px, py) != 0) {
        if (auto &undo = session.undo) undo->RecordMove(unit);
        return unit;
    }
    // Otherwise a new unit of the tool takes the symbol, when it will; one
    // it will not take is picked up for a drag like any, which Ctrl+Z puts
    // back.
    if (unitPrototype->AcceptsChild(hit, kAcceptByTool) != hit) {
        if (auto &undo = session.undo) undo->RecordMove(hit);
        return hit;
    }
    cPObjPoint *copy = NewSameClassNamed(prototype);
    auto *copyOwner = AsOwner(copy);
    if (copyOwner) copyOwner->PlaceIn(this, px, py);
    // The new unit is stretched by the drag that follows: it takes its
    // member in the mode that drag has.
    if (copyOwner && copyOwner->ResizesWhenTakingMember()) session.SwitchToResize();
    {
        // A unit that takes more than the symbol clicked (a dot that dots a
        // whole chord) is one step of the undo list with them.
        const cPointUndo::cOneStep step(session.undo.get());
        if (copyOwner && copyOwner->AttachChild(hit)) {
            if (auto &undo = session.undo) undo->RecordCreate(copyOwner);
            dragKind = kDragNew;
            return copyOwner;
        }
    }
    delete copy;
    if (auto &undo = session.undo) undo->RecordMove(hit);
    return hit;
}

cPObjPoint *PointWindowObject::OnMouseDown(cEditSession &session, int16_t tool, int32_t px, int32_t py) {
    const cSessionInUse inUse(session);
    session.lastMouseX = px;
    session.lastMouseY = py;
    session.emptyAtPress = false;
    cPObjPoint *prototype = tool ? PrototypeById(tool) : nullptr;
    cPObjPoint *hit = HitForTool(session, tool, prototype, px, py);
    // The block tool marks a new block wherever it is pressed: inside a
    // marked block too, rather than carry that block and its music away.
    if (hit && prototype && (prototype->GetTypeFlags(0) & kTypeBlockMark) && (hit->GetTypeFlags(0) & kTypeBlockMark))
        hit = nullptr;
    cPObjPoint *result = nullptr;
    if (!hit) {
        // Units are placed only onto what they attach to.
        if (prototype && !prototype->IsUnit()) {
            if (cPObjPoint *copy = NewSameClassNamed(prototype)) {
                copy->PlaceIn(this, px, py);
                result = AddObject(session, copy, px, py, kDragNew);
                // A symbol that cannot stand here says why.
                if (!result)
                    if (cGraphDvc *w = Window(); w && prototype->GetPlacementRefusal())
                        w->SetStatusNote(prototype->GetPlacementRefusal());
                if (result != copy) delete copy;
            }
        }
        SetRelocate(0);
        return result;
    }
    // Relocate mode stays on while it relocates.
    cPObjOwnBase *hitOwner = hit->FindOwner(0, 0);
    if (session.relocate && hitOwner && !hitOwner->IsUnit()) return Relocate(session, hit, hitOwner, px, py);
    int32_t dragKind = kDragFirst;
    const cPointUndo::cUndelete *newest = session.undo ? session.undo->NewestRecord() : nullptr;
    cPObjPoint *edited = TakeForEdit(session, hit, tool, prototype, px, py, dragKind);
    // A symbol taken up is recorded as moved before anything moves; until
    // the drag moves it, the press is only a selection.
    if (session.undo && dragKind != kDragNew && session.undo->NewestRecord() != newest) session.undo->PressRecorded();
    if (cPObjOwnBase *unit = AsOwner(edited); unit && dragKind != kDragNew)
        session.emptyAtPress = unit->CheckNotEmpty() != 0;
    // A unit made here is dragged from where the user pressed, not from
    // its handle, which may lie well off the note (a tie above it, a tuplet
    // bracket below).
    dragFromPress = dragKind == kDragNew;
    result = SelectObject(session, edited, px, py, dragKind);
    dragFromPress = false;
    SetRelocate(0);
    return result;
}

cPObjPoint *PointWindowObject::AddObject(cEditSession &session, cPObjPoint *obj, int32_t px, int32_t py,
                                         int32_t dragKind) {
    session.lastMouseX = px;
    session.lastMouseY = py;
    if (!obj) return nullptr;
    if (!obj->FindOwner(0, 0)) obj->PlaceIn(this, px, py);
    if (obj->IsUnit())
        if (cPObjOwnBase *unit = AsOwner(obj); unit && unit->GetChildCount() == 0) return obj;
    const bool inserted = InsertChild(obj);
    if (obj->ResizesWhenPlaced()) session.SwitchToResize();
    if (!inserted) return nullptr;
    // A unit placed here brought its members along (a dotted note is its
    // dot holding the note): Ctrl+Z takes them with it.
    if (auto &undo = session.undo) undo->RecordCreate(obj, true);
    return SelectObject(session, obj, px, py, dragKind);
}

cPObjPoint *PointWindowObject::SelectObject(cEditSession &session, cPObjPoint *obj, int32_t px, int32_t py,
                                            int32_t dragKind) {
    if (!obj) {
        ClearSelection(0, 0);
        return session.hover;
    }
    cPObjPoint *previous = session.focus;
    if (obj != previous) {
        if (previous) {
            previous->OnDeselect();
            // A block mark lives only while it has the focus.  One without
            // an owner belongs to whoever took it out: it is left alone.
            if ((previous->GetTypeFlags(0) & kTypeBlockMark) && previous->FindOwner(0, 0)) {
                delete previous->Detach(0);
                previous = nullptr;
            }
        }
        obj->OnSelect(previous);
        session.selected = obj;
        session.focus = obj;
    } else if (dragKind == kDragFirst) {
        dragKind = kDragAgain;
    }
    session.hover = obj;
    session.pointerOffsetX = session.pointerOffsetY = 0;
    obj->BeginDrag(px, py, dragKind);
    obj->MoveBy(0, 0);
    if (dragFromPress) {
        session.pointerOffsetX = Saturate(int64_t(px) - obj->GetHandleX());
        session.pointerOffsetY = Saturate(int64_t(py) - obj->GetHandleY());
    }
    obj->MovePointerToHandle();
    if (cGraphDvc *w = Window()) {
        session.lastMouseX = w->GetMouseX();
        session.lastMouseY = w->GetMouseY();
    }
    return session.hover;
}

void PointWindowObject::OnMouseMove(cEditSession &session, int32_t px, int32_t py) {
    const cSessionInUse inUse(session);
    cPObjPoint *hover = session.hover;
    if (!hover) {
        session.lastMouseX = px;
        session.lastMouseY = py;
        return;
    }
    if (px == session.lastMouseX && py == session.lastMouseY) return;
    const int32_t handleX = hover->GetHandleX(), handleY = hover->GetHandleY();
    const int32_t dx = px - session.lastMouseX, dy = py - session.lastMouseY;

    if (!(session.editFlags & kEditMoveAll)) {
        moveAlong.children.DeleteAll();
    } else if (hover->AcceptsObject(hover) == 0 && moveAlong.children.empty()) {
        // Move All: every later object of the dragged one's kind in its
        // owner moves along (the following staffs, say).
        std::vector<cPObjPoint *> along;
        for (cPObjPoint *next = hover->NextOfSameKind(0); next; next = next->NextOfSameKind(0)) {
            moveAlong.AddChild(next, false);
            along.push_back(next);
        }
        // Taken back with the dragged one by one Ctrl+Z.
        if (auto &undo = session.undo) undo->RecordMovesAlong(hover, along);
    }

    const int32_t x0 = hover->GetX(), y0 = hover->GetY();
    if (auto &undo = session.undo) undo->PressMoved();
    hover->MoveBy(dx, dy);
    // The drag may have ended the object (a move that deletes it).
    if (hover != session.hover) return;
    const int32_t movedX = hover->GetX() - x0, movedY = hover->GetY() - y0;
    if ((movedX || movedY) && !moveAlong.children.empty()) {
        if (cPObjOwnBase *direct = hover->FindOwner(0, 0)) direct->InvalidateBefore();
        moveAlong.MoveChildren(movedX, movedY);
    }
    // A step too small to move the handle is not taken: the next one adds
    // to it.
    if (hover->GetHandleX() == handleX && hover->GetHandleY() == handleY) return;
    hover->MovePointerToHandle();
    if (cGraphDvc *w = Window()) {
        session.lastMouseX = w->GetMouseX();
        session.lastMouseY = w->GetMouseY();
    }
    gDocumentFlags |= kDocumentModified;
}

cPObjPoint *PointWindowObject::OnMouseUp(cEditSession &session) {
    const cSessionInUse inUse(session);
    cPObjPoint *result = nullptr;
    cPObjPoint *hover = session.hover;
    cPObjOwnBase *hoverOwner = AsOwner(hover);
    // A symbol that held nothing before the drag took it (an ornament
    // without its note, read from a file) stays as the drag leaves it: a
    // drag that made nothing takes nothing away.  One the drag emptied, or
    // made by the press and left empty, goes.
    const bool emptyBefore = std::exchange(session.emptyAtPress, false);
    if (!emptyBefore && hoverOwner && hoverOwner->CheckNotEmpty() != 0) {
        DropEditedObject(session, hover);
    } else if (hover) {
        hover->ReinsertInOwner();
        if (hover->Recalculate() || emptyBefore) {
            hover->InvalidateBefore();
            result = hover->EndDrag();
            gDocumentFlags |= kDocumentInserted;
        } else {
            DropEditedObject(session, hover);
        }
    }
    moveAlong.children.DeleteAll();
    session.pointerOffsetX = session.pointerOffsetY = 0;
    // A click that only selected leaves no step behind.
    if (auto &undo = session.undo) undo->DropUnmovedPress();
    return result;
}
