#include "document/point_symbol.h"

#include <new>
#include <utility>
#include <vector>

#include "document/document_root.h"
#include "document/guarded_edit.h"
#include "document/owner_base.h"
#include "document/shape_images.h"
#include "document/symbol_tags.h"
#include "document/undo_list.h"
#include "foundation/block_pool.h"
#include "ui/view_port.h"

uint32_t gLiveSymbolCount = 0;
uint32_t gDrawBudget = 0xFFFFFFFF;

namespace {

// Symbols come from one pool for the life of the program (never destroyed,
// so that a symbol a static object frees at exit still has it).  Under the
// address sanitizer they come from the heap, where the sanitizer watches
// each one for use after its deletion and for leaks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

cBlockPool &SymbolPool() {
    static cBlockPool *pool = new cBlockPool;
    return *pool;
}

}  // namespace

void *cPObjPoint::operator new(std::size_t size) noexcept {
    void *p = kPooled ? SymbolPool().Allocate(size) : ::operator new(size, std::nothrow);
    if (p) ++gLiveSymbolCount;
    return p;
}

// The deallocation that pairs with the nothrow form the allocation took.
// GCC at -O2, with both of the class's functions inlined into one caller,
// takes the class's allocation for another than this one's pair and
// reports a mismatch that is not there.  The size is the whole object's:
// every symbol has a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void cPObjPoint::operator delete(void *p, std::size_t size) noexcept {
    if (kPooled)
        SymbolPool().Free(p, size);
    else
        ::operator delete(p, std::nothrow);
}
#pragma GCC diagnostic pop

cPObjPoint::~cPObjPoint() {
    ForgetSymbolTag(this);
    cBlockPoint::ForgetSymbol(this);
    if (this == EditSession().focus) EditSession().focus = nullptr;
    if (this == EditSession().hover) {
        InvalidateBefore();
        EditSession().hover = nullptr;
    }
    if (IsSelected()) ClearSelection(0, 0);
    if (gCurrentScoreWindow) gCurrentScoreWindow->HideCaret();
    if (gLiveSymbolCount > 0)
        --gLiveSymbolCount;
    else
        Error(kPointObjTotalPoints);
}

cPObjPoint *cPObjPoint::NewSameClassNamed(const cPObjPoint *obj) {
    cPObjPoint *made = obj ? obj->NewSameClass() : nullptr;
    if (made) made->RefreshClassName();
    return made;
}

void cPObjPoint::Hilight() {
    if (EditSession().selected) EditSession().selected->InvalidateBefore();
    EditSession().selected = this;
    InvalidateAfter();
}

tStatus cPObjPoint::TestRect(const cRectangl &rect, int16_t flags) {
    if (flags & kRectInside) {
        cRectangl *b = GetBounds();
        bool inside = b->Left() >= rect.Left() && b->Right() <= rect.Right() && b->Top() >= rect.Top() &&
                      b->Bottom() <= rect.Bottom();
        return inside ? 0 : kFailed;
    }
    if (flags & kRectPosition) return rect.TestPoint(x, y);
    return cRectangl::TempIntersection(rect, *GetBounds())->IsEmpty() ? kFailed : 0;
}

cPObjPoint *cPObjPoint::Draw() {
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return this;
    }
    if (gDrawBudget == 0) return this;
    --gDrawBudget;
    gCurrentScoreWindow->DrawPoint(x, y);
    return this;
}

cRectangl *cPObjPoint::DrawRect(const cRectangl &rect, int16_t flags) {
    if (TestRect(rect, flags) != 0) return cRectangl::Temp(0, 0, 0, 0);
    Draw();
    return cRectangl::TempCopy(*GetBounds());
}

// The palette's pictures are the classes' shape images, which draw
// themselves; a class without one draws nothing here.
void cPObjPoint::DrawPicture(int32_t px, int32_t py, cGraphDvc *window) {
    if (cShapeImg *image = cShapeImg::FindForClass(GetTypeId())) image->DrawFromTopLeft(px, py, window);
}

void cPObjPoint::ClearSelection(int16_t typeId, uint32_t flags) {
    if (IsOfKind(EditSession().hover, typeId, flags)) {
        EditSession().hover->InvalidateBefore();
        EditSession().hover = nullptr;
    }
    if (IsOfKind(EditSession().selected, typeId, flags)) {
        EditSession().selected->InvalidateBefore();
        EditSession().selected->InvalidateAfter();
        EditSession().selected = nullptr;
    }
    if (IsOfKind(EditSession().focus, typeId, flags)) {
        EditSession().focus->OnDeselect();
        EditSession().focus = nullptr;
    }
}

cPObjPoint *cPObjPoint::Select() {
    cPObjPoint *previous = EditSession().selected;
    if (previous) {
        previous->InvalidateBefore();
        ClearSelection(0, 0);
    }
    OnSelect(nullptr);
    EditSession().selected = this;
    EditSession().focus = this;
    MovePointerToHandle();
    InvalidateAfter();
    // A following drag can be undone.
    if (auto &undo = EditSession().undo) undo->RecordMove(this);
    return previous;
}

int32_t cPObjPoint::OnDeselect() {
    if (IsSelected()) ClearSelection(0, 0);
    if (this == EditSession().hover) {
        InvalidateBefore();
        EditSession().hover = nullptr;
    }
    return 0;
}

void cPObjPoint::DeleteHilighted() {
    cPObjPoint *hover = EditSession().hover;
    cPObjPoint *target = hover ? dynamic_cast<cPObjPoint *>(hover->GetEditTarget()) : nullptr;
    if (!target) return;
    if (hover->IsSelected()) hover->ClearSelection(0, 0);
    auto detach = [target] {
        // The symbol leaves the units around it one by one, each a record;
        // Ctrl+Z gives it back with all of them at once.
        const cPointUndo::cOneStep step(EditSession().undo.get(), u"Undelete");
        target->Detach(1);
    };
    // Only what the symbol played may change, and with it what each holder
    // it alone fills played (its accidental, its dot, its link in a tie, a
    // beam or a tuplet).  A holder of others too (a chord) comes apart and
    // leaves them where they stood.  Taken back, the score is read anew:
    // nothing here names a symbol after this, `this` and `target` among them.
    PointWindowObject *document = gCurrentDocument;
    if (document && document->FindChild(target)) {
        std::vector<cPObjPoint *> out{target};
        for (cPObjOwnBase *up = target->FindOwner(0, 0); up && up != document && up->GetChildCount() == 1;
             up = up->FindOwner(0, 0))
            out.push_back(up);
        cGuardedEdit::RunTakingOut(*document, out, detach);
    } else {
        detach();
    }
    gDocumentFlags |= kDocumentRemoved;
    if (gCurrentScoreWindow) gCurrentScoreWindow->HideCaret();
}

void cPObjPoint::DeleteFocused() {
    EditSession().hover = EditSession().focus;
    DeleteHilighted();
}

void cPObjPoint::PlaceIn(cPObjOwnBase *newOwner, int32_t px, int32_t py) {
    SetOwner(newOwner);
    SetPosition(px, py);
    RefreshClassName();
}

tStatus cPObjPoint::OnKey(int16_t key, int32_t, int32_t) {
    if (this != EditSession().focus) return kFailed;
    switch (key) {
    case kKeyLeft: MoveBy(GetKeyStepLeft(), 0); break;
    case kKeyRight: MoveBy(GetKeyStepRight(), 0); break;
    case kKeyUp: MoveBy(0, GetKeyStepUp()); break;
    case kKeyDown: MoveBy(0, GetKeyStepDown()); break;
    case kKeyDelete: DeleteFocused(); return 0;
    default: return kFailed;
    }
    MovePointerToHandle();
    return 0;
}

void cPObjPoint::MovePointerToHandle() {
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return;
    }
    // The pointer stands where the far end reaches: off the handle by as
    // much as it was when the user pressed.
    gCurrentScoreWindow->SetMousePos(ReachX(GetHandleX()), ReachY(GetHandleY()));
}

int32_t cPObjPoint::ReachX(int32_t farX) const {
    return this == EditSession().hover ? Saturate(int64_t(farX) + EditSession().pointerOffsetX)
                                : farX;
}

int32_t cPObjPoint::ReachY(int32_t farY) const {
    return this == EditSession().hover ? Saturate(int64_t(farY) + EditSession().pointerOffsetY)
                                : farY;
}

cPObjPoint *cPObjPoint::Detach(uint8_t deleteIt) {
    cPObjPoint *target = owner ? owner->GetRemovalTarget(this) : this;
    if (target && target != this) {
        target->GiveWayToDeletion(deleteIt);
        return Detach(deleteIt);
    }
    InvalidateBefore();
    // Without an undo list nothing could keep a deleted symbol: it goes now.
    auto &undo = EditSession().undo;
    const bool destroy = deleteIt && !undo;
    if (deleteIt && undo) undo->RecordDelete(this);
    cPObjOwnBase *direct = FindOwner(0, 0);
    if (direct) direct->RemoveChild(this);
    SetOwner(nullptr);
    // A unit left with too few members to stand (a chord of one) comes
    // apart after: what stays takes its place in its holder (a tie, a beam,
    // a tuplet), where it plays as it did.  The undo puts the unit back
    // around it first, then this member into the unit.
    if (deleteIt && direct && direct->IsUnit() && direct->GetChildCount() > 0 && direct->CheckNotEmpty() != 0)
        direct->Detach(deleteIt);
    if (destroy) {
        delete this;
        return nullptr;
    }
    return this;
}

cPObjPoint::cBlockPoint *cPObjPoint::SaveToBlockPoint(cBlockPoint *node) {
    if (node) node->Set(this, 1, 1, false);
    return node;
}

void cPObjPoint::LoadFromBlockPoint(const cBlockPoint *node) {
    if (!node) return;
    x = node->x;
    y = node->y;
}

cPObjPoint *cPObjPoint::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return this;
    }
    EditSession().dragStartX = px;
    EditSession().dragStartY = py;
    gCurrentScoreWindow->HideCaret();
    if (hitKind == kHitResize) EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
    if (hitKind == kHitMove) EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditMove;
    return this;
}

cPObjPoint *cPObjPoint::EndDrag() {
    if (this == EditSession().hover) {
        InvalidateBefore();
        EditSession().hover = nullptr;
    }
    return this;
}

int32_t cPObjPoint::ScaleCoordinate(int32_t from, int32_t at, int32_t oldSize, int32_t newSize) {
    const int64_t w = oldSize ? oldSize : 1;
    return int32_t(from + (int64_t(newSize) * (int64_t(at) - from) + w / 2) / w);
}

cPObjPoint::cBlockPoint *cPObjPoint::ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy,
                                             int32_t oldW, int32_t oldH, int32_t newW, int32_t newH) {
    if (!node) return nullptr;
    node->x += dx;
    x += dx;
    if (newW != 0) x = oldW == newW ? node->x : ScaleCoordinate(x0, node->x, oldW, newW);
    node->y += dy;
    y += dy;
    if (oldH != newH && newH != 0) y = ScaleCoordinate(y0, node->y, oldH, newH);
    return node;
}

cPObjPoint::cBlockPoint::cBlockPoint(cBlockPoint *parent, cPObjPoint *obj, bool notice) : parent(parent) {
    Set(obj, 1, 1, notice);
}

cPObjPoint::cBlockPoint::~cBlockPoint() { Unname(); }

void cPObjPoint::cBlockPoint::Name(cPObjPoint *obj) {
    previousNaming = nullptr;
    nextNaming = obj->namingNodes;
    if (nextNaming) nextNaming->previousNaming = this;
    obj->namingNodes = this;
}

void cPObjPoint::cBlockPoint::Unname() {
    if (!object) return;
    if (previousNaming)
        previousNaming->nextNaming = nextNaming;
    else
        object->namingNodes = nextNaming;
    if (nextNaming) nextNaming->previousNaming = previousNaming;
    nextNaming = previousNaming = nullptr;
}

void cPObjPoint::cBlockPoint::ForgetSymbol(const cPObjPoint *gone) {
    cBlockPoint *first = gone->namingNodes;
    if (!first) return;
    // A node under a parent goes with its symbol, and its subtree with it
    // (whose nodes unname themselves); one under another such node goes
    // with that one.  Which go is settled while every node still names the
    // symbol; the chain is then split in two, the nodes that go and the
    // rest, and every node of both names nothing.
    auto below = [gone](const cBlockPoint *node) {
        for (const cBlockPoint *up = node->parent; up && up->parent; up = up->parent)
            if (up->object == gone) return true;
        return false;
    };
    cBlockPoint *going = nullptr;
    cBlockPoint *staying = nullptr;
    for (cBlockPoint *node = first, *next = nullptr; node; node = next) {
        next = node->nextNaming;
        node->previousNaming = nullptr;
        cBlockPoint *&into = node->parent && !below(node) ? going : staying;
        node->nextNaming = into;
        into = node;
    }
    const_cast<cPObjPoint *>(gone)->namingNodes = nullptr;
    for (cBlockPoint *node = staying, *next = nullptr; node; node = next) {
        next = std::exchange(node->nextNaming, nullptr);
        node->object = nullptr;
    }
    for (cBlockPoint *node = going; node; node = node->nextNaming) node->object = nullptr;
    for (cBlockPoint *node = going, *next = nullptr; node; node = next) {
        next = std::exchange(node->nextNaming, nullptr);
        node->parent->children.Delete(node);
    }
}

void cPObjPoint::cBlockPoint::Set(cPObjPoint *obj, int32_t fx, int32_t fy, bool notice) {
    if (obj != object) {
        Unname();
        if (obj) Name(obj);
    }
    object = obj;
    if (obj) {
        x = obj->x;
        y = obj->y;
    }
    factorX = fx;
    factorY = fy;
    // The object records what it needs of itself (a size, its children).
    if (obj && notice) obj->SaveToBlockPoint(this);
}

cPObjPoint::cBlockPoint *cPObjPoint::cBlockPoint::AddChild(cPObjPoint *obj, bool notice) {
    if (!obj) return nullptr;
    auto *node = new cBlockPoint(this, obj, notice);
    children.push_back(node);
    return node;
}

cPObjPoint *cPObjPoint::cBlockPoint::PopChild() {
    if (children.empty()) return nullptr;
    cBlockPoint *first = children.front();
    cPObjPoint *obj = first->object;
    children.Delete(first);
    return obj;
}

cPObjPoint::cBlockPoint *cPObjPoint::cBlockPoint::ChildNode(int32_t index) const {
    return index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
}

cPObjPoint *cPObjPoint::cBlockPoint::ChildObject(int32_t index) const {
    cBlockPoint *node = ChildNode(index);
    return node ? node->object : nullptr;
}

void cPObjPoint::cBlockPoint::MoveChildren(int32_t dx, int32_t dy) {
    for (cBlockPoint *node : children)
        if (node->object) node->object->MoveBy(dx, dy);
}

void cPObjPoint::cBlockPoint::ScaleChildren(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                                            int32_t oldH, int32_t newW, int32_t newH) {
    for (cBlockPoint *node : children)
        if (node->object) node->object->ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH);
}
