// The editing state of the score window: what is selected, held and
// hovered, how a drag acts, where the pointer holds what it drags, the
// command Format > Repeat sends again, the child order a search assumes,
// the areas waiting to be drawn again and the undo list.  State like this
// outlives nothing on purpose: the score window owns one session and starts
// a fresh one with each new score, so no pointer, kept command or undo
// record of the last score reaches the next.  The members start with the
// values the program starts with; a test or a fuzz input that starts a fresh
// session starts where a user does.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/rectangle.h"

class cGrfStrKbd;
class cMusicBlock;
class cPObjBlockMark;
class cPObjPoint;
class cGuardedEdit;
class cPointUndo;
struct sBarDrag;
struct sCommandPrm;
struct sOpenTempo;
class TextObject;

// Edit mode: the low four bits say how a drag acts.
enum : uint32_t {
    kEditModeMask = 0xF,
    kEditMove = 2,
    kEditResize = 3,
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
    // Every member back to the program's start values; a session that kept
    // an undo list keeps an empty one.
    void StartFresh();
    // The symbol classes go (cPObjBase::FreeRegistry): the records of their
    // symbols go with them, from this session and the program's own.
    static void DropUndoLists();

    // Selection: the symbol selected, the one that takes the keys and edit
    // mode changes, and the one under the pointer that a drag moves.  The
    // symbols clear themselves from here when they go.
    cPObjPoint *selected = nullptr;
    cPObjPoint *focus = nullptr;
    cPObjPoint *hover = nullptr;
    // The block mark that Copy, Cut and Paste use when none is given; drawn
    // solid.  A mark clears itself from here when it goes.
    cPObjBlockMark *blockMark = nullptr;
    // The block marks over the measures before and after the selected bar
    // line, which its drag stretches and squeezes; each clears itself from
    // here when it goes.
    cMusicBlock *barBlockBefore = nullptr;
    cMusicBlock *barBlockAfter = nullptr;

    // The drag of a bar line under way, from the press to the release
    // (bar_line_moves.cpp).
    std::unique_ptr<sBarDrag> barDrag;
    // Set where a command was taken back because it would have changed
    // what the score plays (guarded_edit.h); the score window tells the
    // user and clears it.
    bool commandTakenBack = false;
    // The innermost edit transaction under way (guarded_edit.h): one that
    // starts inside another (the spacing pass a staff set-up runs) leaves
    // the undo step to the outer one.
    cGuardedEdit *openEdit = nullptr;

    // Edit > Resize is the mode the program starts in.
    uint32_t editMode = kEditResize;
    // The user's own insert of a line, a tie or an attachment puts the
    // user in Resize mode (cPObjPoint::ResizesWhenPlaced).
    void SwitchToResize() { editMode = (editMode & ~kEditModeMask) | kEditResize; }
    uint32_t editFlags = 0;
    // Format > Relocate, shown by the menu's check mark.
    uint8_t relocate = 0;
    // The innermost open tempo dialog; null when none is open.
    sOpenTempo *openTempo = nullptr;
    // The editor of the text being typed into and that text, whose buffer
    // it edits; the text ends the editing when it goes or takes a new
    // buffer.
    std::unique_ptr<cGrfStrKbd> textEditor;
    TextObject *editedText = nullptr;

    // Where the pointer stands from the dragged symbol's handle.  0 but for
    // a symbol a tool made under the pointer: that one stays where it was
    // made, the pointer stays where the user pressed, and its far end
    // reaches for notes under the pointer rather than at its own corner.
    int32_t pointerOffsetX = 0;
    int32_t pointerOffsetY = 0;
    // Whether the symbol the drag moves already held nothing when the press
    // took it (an ornament without its note, read from a file).  The
    // release leaves such a symbol in the score; one the drag emptied goes.
    bool emptyAtPress = false;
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

    // What must be drawn again: the symbols' own areas, and their owners'.
    cRectangl redrawArea{0, 0, 0, 0};
    cRectangl ownerRedrawArea{0, 0, 0, 0};

    // The undo list of the score (undo_list.h).  The symbol layer gives the
    // session in use one when it registers its classes; before that, edits
    // leave no records and a deleted symbol goes at once.  Last, so that the
    // symbols its records hold go after the other members are reset.
    std::unique_ptr<cPointUndo> undo;

private:
    static cEditSession *active;
    // Made on first use.  Every symbol asks for the session as it goes, so
    // the made one is answered inline.
    static cEditSession *program;
    static cEditSession &ProgramSession() { return program ? *program : MakeProgramSession(); }
    static cEditSession &MakeProgramSession();
};

// The session the symbol layer works in (cEditSession::Current).
inline cEditSession &EditSession() { return cEditSession::Current(); }

// The session a call was given is the one in use while it runs, and the one
// in use before comes back after: what the call reaches through
// EditSession() then acts in the session it was given.
class cSessionInUse {
public:
    explicit cSessionInUse(cEditSession &session) : previous(cEditSession::Use(&session)) {}
    ~cSessionInUse() { cEditSession::Use(previous); }
    cSessionInUse(const cSessionInUse &) = delete;
    cSessionInUse &operator=(const cSessionInUse &) = delete;

private:
    cEditSession *previous;
};
