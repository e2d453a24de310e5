// The editing state of the score window: what is selected, held and
// hovered, how a drag acts, where the pointer holds what it drags, the
// command Format > Repeat sends again, the child order a search assumes and
// the areas waiting to be drawn again.  State like this outlives nothing on
// purpose: the score window owns one session and starts a fresh one with
// each new score, so no pointer or kept command of the last score reaches
// the next.  The members start with the values the program starts with; a
// test or a fuzz input that starts a fresh session starts where a user
// does.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/rectangle.h"

class cPObjPoint;
struct sCommandPrm;

// Edit mode: the low four bits say how a drag acts; the block bit is set
// while a block operation runs.
enum : uint32_t {
    kEditModeMask = 0xF,
    kEditMove = 2,
    kEditResize = 3,
    kEditBlock = 0x20,
};
// Edit flags: Format > Move All moves what is attached along.
enum : uint32_t { kEditMoveAll = 0x10 };

class cEditSession {
public:
    cEditSession();
    ~cEditSession();
    cEditSession(const cEditSession &) = delete;
    cEditSession &operator=(const cEditSession &) = delete;
    cEditSession &operator=(cEditSession &&) noexcept;

    // The symbol layer works in one session at a time: the score window's
    // while it is open, else the program's own (a score read or written
    // without a window, a test of symbols).  Answers the previous one; null
    // goes back to the program's own.
    static cEditSession *Use(cEditSession *session);
    static cEditSession &Current() { return active ? *active : ProgramSession(); }
    // Every member back to the program's start values.
    void StartFresh();

    // Selection: the symbol selected, the one that takes the keys and edit
    // mode changes, and the one under the pointer that a drag moves.  The
    // symbols clear themselves from here when they go.
    cPObjPoint *selected = nullptr;
    cPObjPoint *focus = nullptr;
    cPObjPoint *hover = nullptr;

    // Edit > Resize is the mode the program starts in.
    uint32_t editMode = kEditResize;
    uint32_t editFlags = 0;
    // Format > Relocate, shown by the menu's check mark.
    uint8_t relocate = 0;

    // Where the pointer stands from the dragged symbol's handle.  0 but for
    // a symbol a tool made under the pointer: that one stays where it was
    // made, the pointer stays where the user pressed, and its far end
    // reaches for notes under the pointer rather than at its own corner.
    int32_t pointerOffsetX = 0;
    int32_t pointerOffsetY = 0;
    // Where the drag began; for a text symbol, where the caret stands in it.
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    // The mouse position at which the last edit step was applied, in
    // document units.  A drag moves the object by the distance from here, so
    // steps too small to move it add up.
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;

    // The record of the last command sent, and the one Format > Repeat
    // sends again (each a copy the session owns).
    std::unique_ptr<sCommandPrm> lastCommand;
    std::unique_ptr<sCommandPrm> repeatCommand;

    // The child order that searches of an owner assume while it runs one.
    int32_t sortMode = 0;

    // What must be drawn again: the symbols' own areas, and their owners'.
    cRectangl redrawArea{0, 0, 0, 0};
    cRectangl ownerRedrawArea{0, 0, 0, 0};

private:
    static cEditSession *active;
    static cEditSession &ProgramSession();
};

// The session the symbol layer works in (cEditSession::Current).
inline cEditSession &EditSession() { return cEditSession::Current(); }
