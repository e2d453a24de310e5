// Point symbols: the first concrete class of the symbol chain and the base
// of every object placed in a score.  It adds destruction and cloning,
// drawing, hit rectangles, selection and focus, keyboard editing, dragging,
// owner links, detaching, the snapshots of block moves and proportional
// scaling.  Every symbol is allocated through its counted operator new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "document/music_base.h"
#include "foundation/remembered_cast.h"
#include "foundation/vector_ptr.h"
#include "platform/key_names.h"

// Live symbols made by the counted allocation and not yet destroyed.
extern uint32_t gLiveSymbolCount;
// Symbol draws left in this pass; each base Draw takes one.
extern uint32_t gDrawBudget;

// Hit kinds of BeginDrag.
enum : int32_t { kHitResize = 2, kHitMove = 3 };

class cPObjPoint : public cMusicBase {
public:
    class cBlockPoint;

    cPObjPoint() { owner = nullptr; }
    // Clears every global that still names the object; counts it down.
    ~cPObjPoint() override;

    // A failed allocation answers null, and the new-expression then answers
    // null without running a constructor: noexcept is what tells the
    // compiler to check before it constructs.
    static void *operator new(std::size_t size) noexcept;
    static void operator delete(void *p, std::size_t size) noexcept;
    // A symbol aligned beyond what the pool gives would be made by the
    // global aligned new and freed into the pool: no symbol may be.
    static void *operator new(std::size_t size, std::align_val_t) = delete;

    const char16_t *GetTypeName() const override { return u"Point"; }
    static constexpr int16_t kClassId = 1;
    int16_t GetTypeId() const override { return kClassId; }
    void Hilight() override;

    // A new default object of the object's own class.
    virtual cPObjPoint *NewSameClass() const { return new cPObjPoint; }
    // 0 when the object concerns the rectangle (kRectInside: inside it;
    // kRectPosition: its position only; otherwise its bounds meet it).
    virtual tStatus TestRect(const cRectangl &rect, int16_t flags);
    virtual cPObjPoint *Draw();
    virtual cRectangl *DrawRect(const cRectangl &rect, int16_t flags);
    virtual void DrawPicture(int32_t px, int32_t py, cGraphDvc *window);
    virtual void ClearSelection(int16_t typeId, uint32_t flags);
    virtual cPObjPoint *Select();
    virtual bool IsSelected() const { return this == EditSession().selected; }
    virtual cPObjPoint *OnSelect(cPObjPoint *previous) { return this; }
    virtual int32_t OnDeselect();
    virtual void DeleteHilighted();
    virtual void DeleteFocused();
    virtual void PlaceIn(cPObjOwnBase *newOwner, int32_t px, int32_t py);
    virtual bool OnInsert() { return true; }
    // Whether the user's own insert puts the user in Resize mode, so that
    // the drag that follows the tool's click stretches what it made: a
    // symbol placed (a line), or one taking a member (a tie, an attachment,
    // a chord taking its note).  Only the score window's inserts ask; an
    // insert a layout or a block operation makes leaves the mode alone.
    virtual bool ResizesWhenPlaced() const { return false; }
    virtual bool ResizesWhenTakingMember() const { return false; }
    // A copy a block paste is about to put in: what goes in its place.  The
    // answer, when it is not this copy, belongs to the caller, who deletes
    // the copy.
    virtual cPObjPoint *PastedInPlace() { return this; }
    virtual bool IsUnit() { return false; }
    virtual tStatus OnKey(int16_t key, int32_t px, int32_t py);
    virtual int32_t GetKeyStepLeft() { return -1; }
    virtual int32_t GetKeyStepRight() { return 1; }
    virtual int32_t GetKeyStepUp() { return -1; }
    virtual int32_t GetKeyStepDown() { return 1; }
    virtual int32_t GetHandleX() { return x; }
    virtual int32_t GetHandleY() { return y; }
    virtual void MovePointerToHandle();
    // Where the far end at (farX, farY) reaches for a note: under the
    // pointer while the symbol is dragged with the pointer away from it.
    int32_t ReachX(int32_t farX) const;
    int32_t ReachY(int32_t farY) const;
    virtual void SetOwner(cPObjOwnBase *newOwner) { owner = newOwner; }
    // Takes the object out of the tree; with deleteIt the undo list keeps
    // it, otherwise the caller owns it.
    virtual cPObjPoint *Detach(uint8_t deleteIt);
    // The unit a deletion takes out before the member being deleted (the
    // target GetRemovalTarget named): it goes, its members taking its
    // place.  A unit that stands on without that member (a tuplet keeps
    // its other members) steps aside from it instead, leaving it where the
    // unit stood.
    virtual void GiveWayToDeletion(uint8_t deleteIt) { Detach(deleteIt); }
    virtual cBlockPoint *SaveToBlockPoint(cBlockPoint *node);
    virtual void LoadFromBlockPoint(const cBlockPoint *node);
    virtual cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind);
    virtual cPObjPoint *EndDrag();
    virtual int32_t AutoArrange() { return 0; }
    virtual int32_t OnEditModeChanged(int32_t change) { return 0; }
    virtual int32_t ApplyClassDefaults() {
        RefreshClassName();
        return 0;
    }
    virtual int32_t ClearChangeFlags() {
        gDocumentFlags = 0;
        return 0;
    }
    // Places the object inside a block that moves by dx, dy and changes
    // from oldW x oldH to newW x newH at x0, y0; the node keeps the unscaled
    // position, so repeated resizes never accumulate rounding.  A new
    // extent of 0 only moves.  Across, any other width places the object
    // from the node, so that a block stretched back to the width it was
    // marked with puts each object back where it was marked (a bar line's
    // drag takes back a step that way); down, only a changed height does.
    virtual cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                                 int32_t oldH, int32_t newW, int32_t newH);

    // Writes the score file of the object (normally the document) to the
    // path (the current document's file name when null), addressing the
    // objects of the mask (every object when null).  The previous file is
    // replaced only when every byte was written and the file closed; then
    // the change flags are cleared.  Any failure is reported, answers
    // kFailed and keeps both the previous file and the change flags.
    static tStatus SaveFile(cPObjPoint *object, const char16_t *path, sCommandMask *mask);
    // NewSameClass with the new object's class name set.
    static cPObjPoint *NewSameClassNamed(const cPObjPoint *obj);
    // Registers this object as its class's prototype.
    void Register(const char16_t *hint);

    // Scales one coordinate: from + (newSize * (at - from) + w / 2) / w with
    // w = oldSize or 1, truncating; computed in 64 bits, so positions far
    // from the origin keep their exact result.
    static int32_t ScaleCoordinate(int32_t from, int32_t at, int32_t oldSize, int32_t newSize);

private:
    // The block nodes that name the object, chained through the nodes
    // themselves: a spacing pass names and lets go of every symbol it moves
    // several times, and a list held here costs no look-up and no memory of
    // its own.  A new object, a clone's as well, starts named by none.
    cBlockPoint *namingNodes = nullptr;

    bool IsClassNamed() const override { return classNamed; }
    void SetClassNamed() override { classNamed = true; }
    // The byte ends the object's fields: the fields of a derived class start
    // in the padding after it, so that a note, the most numerous symbol of a
    // score, takes 48 bytes on 64-bit Windows instead of 56 (a quarter fewer
    // fresh pages for the notes of a large score as it is read).
    bool classNamed = false;
};

// A node of the tree with which a block mark records what it covers.
class cPObjPoint::cBlockPoint {
public:
    // An empty node under a parent.
    explicit cBlockPoint(cBlockPoint *parent = nullptr) : parent(parent) {}
    // A node for an object; with notice the object fills it in.
    cBlockPoint(cBlockPoint *parent, cPObjPoint *obj, bool notice);
    virtual ~cBlockPoint();
    cBlockPoint(const cBlockPoint &) = delete;
    cBlockPoint &operator=(const cBlockPoint &) = delete;

    void Set(cPObjPoint *obj, int32_t fx, int32_t fy, bool notice);
    void SetFactors(int32_t fx, int32_t fy) {
        factorX = fx;
        factorY = fy;
    }
    cBlockPoint *AddChild(cPObjPoint *obj, bool notice);
    // The object of the first child node, which goes; null without one.
    cPObjPoint *PopChild();
    cBlockPoint *ChildNode(int32_t index) const;
    cPObjPoint *ChildObject(int32_t index) const;
    void MoveChildren(int32_t dx, int32_t dy);
    void ScaleChildren(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW, int32_t oldH, int32_t newW,
                       int32_t newH);

    // A symbol that goes takes itself out of every node naming it: a node
    // under a parent goes with what it holds, a top node names nothing.  A
    // block mark or a drag's list of what moves along then never reaches a
    // freed symbol, whatever deleted it (a cut, a spacing pass, the undo
    // list letting go of it).
    static void ForgetSymbol(const cPObjPoint *gone);

    bool operator==(const cBlockPoint &other) const { return object == other.object && x == other.x && y == other.y; }
    bool operator<(const cBlockPoint &other) const { return y < other.y || (y == other.y && x < other.x); }

    cPObjPoint *object = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t factorX = 1;
    int32_t factorY = 1;
    uint16_t firstIndex = 0;
    uint16_t lastIndex = 0;
    cBlockPoint *parent;
    lcVectorPtr<cBlockPoint> children;

private:
    // Into the chain of the nodes naming obj, and out of its object's.
    void Name(cPObjPoint *obj);
    void Unname();
    // The neighbours in the chain of the nodes naming the same object.
    cBlockPoint *nextNaming = nullptr;
    cBlockPoint *previousNaming = nullptr;
};

// The point symbol an object is; null for any other.  Every pass over the
// symbols asks it of each one it moves.
inline cPObjPoint *AsPoint(cPObjBase *obj) { return RememberedCast<cPObjPoint>(obj); }

// A point symbol is music whatever its class: no cast at run time, which
// walks over many children would pay for each one.
inline cMusicBase *AsMusic(cPObjPoint *obj) { return obj; }

// The shape symbol: a point symbol that draws a picture of its class.  Its
// pictures come with the shape images; here it is the base of the scaled
// and the text symbols.
class ShapeObject : public cPObjPoint {
public:
    const char16_t *GetTypeName() const override { return u"Shape"; }
    static constexpr int16_t kClassId = 2;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new ShapeObject; }
};
