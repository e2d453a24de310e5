// Notes typed on the keyboard.  With Setup > Pitch from Text checked each
// letter writes a note of a fixed pitch at the mouse and moves the mouse on,
// so that a word writes a run of notes; a digit places a note of the
// digit's value at the mouse; Escape clears the selection.
#include "document/text_symbols.h"
#include "document/undo_list.h"
#include "midi/pitch.h"
#include "notation/attachments.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc.h"
#include "ui/menu_item.h"

namespace {

// The head whose steps the letters are counted in.
constexpr int16_t kLetterHeadGlyph = 43;
// How far the mouse moves on after a letter's note.
constexpr int32_t kLetterAdvance = 25;
constexpr int32_t kQuarterTicks = 480;
constexpr int32_t kGridUnitTicks = 120;

// Pitch values (5 a diatonic step from middle C, plus the alteration) of
// the letters a to z.  The table spells no flats: a black key is always
// the sharp of the step below.
constexpr int32_t kLetterPitches[26] = {
    -34, -19, -9, 6,   21, -30, -15, -5, 10, 10, 25, -29, -14,  // a..m
    0,   15,  26, -25, -10, 1,   16,  30, 30, 30, -20, -5,  5,  // n..z
};

// Lengths of the digits 1 to 9 without a note grid.
constexpr int32_t kDigitTicks[9] = {1920, 960, 60, 480, 720, 120, 180, 240, 360};

// Only these values draw a grid, and only these give a note value: any
// other value, as a file may hold, counts as no grid.
bool IsNoteGrid(int16_t grid) { return grid == 2 || grid == 3 || grid == 4; }

}  // namespace

bool ScoreObject::LetterKeyPitch(int16_t key, int32_t &pitch) {
    int32_t c = key;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c < 'a' || c > 'z') return false;
    pitch = kLetterPitches[c - 'a'];
    return true;
}

int32_t ScoreObject::DigitKeyTicks(int16_t key, int16_t grid) {
    if (key < '1' || key > '9') return 0;
    const int32_t digit = key - '0';
    if (IsNoteGrid(grid)) return (digit << (4 - grid)) * kGridUnitTicks;
    return kDigitTicks[digit - 1];
}

cStaffBase *ScoreObject::StaffAtPoint(int32_t px, int32_t py) {
    cPObjPoint *holder = HolderAt(px, py);
    // Staffs of a system are its children, not the score's.
    if (auto *system = holder && holder->GetTypeId() == kBraceId ? dynamic_cast<cPObjOwnBase *>(holder) : nullptr)
        holder = system->FindInsertPosition(px, py, kStaffId, 0, 0);
    return holder && holder->GetTypeId() == kStaffId ? dynamic_cast<cStaffBase *>(holder) : nullptr;
}

int32_t ScoreObject::LetterNoteTicks() {
    cPObjPoint *prototype = keyTool ? PrototypeById(keyTool) : nullptr;
    if (prototype && (prototype->GetTypeFlags(0) & kTypeNote))
        if (auto *music = dynamic_cast<cMusicBase *>(prototype)) return music->GetDurationTicks();
    return kQuarterTicks;
}

namespace {

// The note at the step of the letter's pitch in the running clef, under a
// sharp when the table sharpens it; answers what goes into the staff.
cPObjPoint *WriteLetterStep(cStaffBase &staff, cPObjPoint *note, int32_t pitch) {
    sPitch rounded;
    rounded.value = int16_t(pitch);
    const int32_t step = rounded.RoundToStep() / 5;
    staff.PlaceAtStep(note, staff.StepAt(staff.GetY(), kLetterHeadGlyph) - step);
    if (pitch - rounded.RoundToStep() != 1) return note;
    cPObjPoint *sharp = cPObjBase::NewById(AccidSharpObject::kClassId);
    auto *owner = dynamic_cast<cPObjOwnBase *>(sharp);
    if (owner) {
        owner->PlaceIn(&staff, note->GetX(), note->GetY());
        if (owner->InsertChild(note)) return owner;
    }
    delete sharp;
    return note;
}

}  // namespace

bool ScoreObject::WriteLetterNote(cEditSession &session, int32_t pitch) {
    cGraphDvc *window = gCurrentScoreWindow;
    if (!window) return false;
    const int32_t mx = window->GetMouseX(), my = window->GetMouseY();
    cStaffBase *staff = StaffAtPoint(mx, my);
    if (!staff) return false;
    cPObjPoint *note = cMusicBase::NoteForDuration(LetterNoteTicks());
    if (!note) return false;
    note->PlaceIn(staff, mx, staff->GetY());
    // The clef in force at the mouse decides where the top line's step is.
    staff->RunContext(mx, kTypeClef, nullptr);
    // On a drum staff the letter's pitch is a drum key: the note stands
    // where the part's set plays it, as an imported one does, and needs no
    // sharp.  A sharp there would carry on through the measure and change
    // the keys of the drums typed after it.
    const int16_t drumHead = staff->PlaceDrumNote(*note, pitch);
    cPObjPoint *written = drumHead ? note : WriteLetterStep(*staff, note, pitch);
    if (!staff->Adopt(std::unique_ptr<cPObjPoint>(written))) return true;
    if (drumHead) cStaffBase::WearDrumHead(*written, drumHead);
    // Ctrl+Z takes the note away with the sharp or dot it came in.
    if (auto &undo = session.undo) undo->RecordCreate(written, true);
    gDocumentFlags |= kDocumentModified | kDocumentBarsChanged;
    if (auto *music = dynamic_cast<cMusicBase *>(written)) music->PlaySound();
    staff->InvalidateAfter();
    window->SetMousePos(mx + kLetterAdvance, my);
    return true;
}

// A text being typed takes its letters itself, whatever Pitch from Text says.
static bool IsTypingText(const cEditSession &session) {
    auto *text = dynamic_cast<TextObject *>(session.focus);
    return text && text->IsEdited();
}

tStatus ScoreObject::OnDocumentKey(cEditSession &session, int16_t key) {
    const cSessionInUse inUse(session);
    tStatus result = kFailed;
    int32_t pitch = 0;
    if (gMainMenu && gMainMenu->IsCommandChecked(kPitchFromTextCommand) && !IsTypingText(session) &&
        LetterKeyPitch(key, pitch) && WriteLetterNote(session, pitch)) {
        result = 0;
    } else {
        result = PointWindowObject::OnDocumentKey(session, key);
        if (result != 0) result = OnOwnKey(session, key);
    }
    // A key moves symbols too (Ctrl+Z puts a moved one back, an arrow
    // moves the focused one): the score plays and saves in the page's
    // order, as after a drag.
    PutListsInOrder();
    KeepUp(true);
    return result;
}

tStatus ScoreObject::OnOwnKey(cEditSession &session, int16_t key) {
    if (key == kKeyEscape) {
        ClearSelection(0, 0);
        return 0;
    }
    const int32_t ticks = DigitKeyTicks(key, gNoteGrid);
    if (ticks == 0) return kFailed;
    cPObjPoint *note = cMusicBase::NoteForDuration(ticks);
    if (!note) return kFailed;
    if (!AddObject(session, note, session.lastMouseX, session.lastMouseY, 1)) {
        delete note;
        return 0;
    }
    OnMouseUp(session);
    return 0;
}
