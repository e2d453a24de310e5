/*
 * Provides the behaviour symbols share: reporting errors, collecting areas to redraw, switching
 * windows and edit state, and running setup dialogs. Errors raised during a draw pass wait until
 * the outermost pass ends. Invalidation adds bounds to areas in the edit session unless a redraw
 * hold is active, and a hold marks its symbol once on each side of the change. Setters that
 * replace shared state answer the previous value, so a caller can put it back.
 */
#include "document/symbol_base.h"

#include "foundation/ascii_file.h"

#include <ostream>
#include <vector>

#include "document/commands.h"
#include "document/owner_base.h"
#include "document/registry.h"
#include "document/shape_images.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/error_msg.h"
#include "platform/op_sys_base.h"
#include "ui/menu_item.h"
#include "ui/view_port.h"

uint32_t gFileVersion = 0x1000000;
uint32_t gDocumentFlags = 0;
cGraphDvc *gCurrentScoreWindow = nullptr;
cGraphDvc *gOutputWindow = nullptr;

PELMORA_ERROR_TABLE(kPointObjErrors, u"PointObj", u"Invalid stream", u"Invalid device", u"Invalid object",
                    u"TotalPoints", u"Nested draw", u"Block", u"Type mismatch", u"Data size");

namespace {

// Draw passes under way, and the errors they hold until the outermost ends.
int32_t gDrawPassDepth = 0;
std::vector<uint32_t> gHeldErrors;

}  // namespace

// The symbol model shows its errors to the user, except while it draws.
void cPObjBase::Error(uint32_t code) {
    if (gDrawPassDepth > 0) {
        gHeldErrors.push_back(code);
        return;
    }
    RaiseError(&kPointObjErrors, code | ERR_REPORT);
}

cPObjBase::cDrawPass::cDrawPass() { ++gDrawPassDepth; }

cPObjBase::cDrawPass::~cDrawPass() {
    // With two nested passes the inner end takes the depth from 2 to 1 and returns; only the outer
    // end, reaching 0, raises what was held.
    if (--gDrawPassDepth > 0) return;
    // Taken out first: the box may repaint, and that pass holds its own.
    std::vector<uint32_t> held;
    held.swap(gHeldErrors);
    // Only the first held error carries ERR_REPORT; with three held, the second and third are
    // raised without it.
    for (size_t i = 0; i < held.size(); ++i)
        RaiseError(&kPointObjErrors, held[i] | (i == 0 ? uint32_t(ERR_REPORT) : 0u));
}

bool IsOfKind(const cPObjBase *obj, int16_t typeId, uint32_t flags) {
    if (!obj) return false;
    // A typeId of 0 accepts any type, and flags of 0 skip the flag test. Otherwise one shared bit
    // is enough: flags 6 match an object whose type flags are 4.
    if (typeId != 0 && typeId != obj->GetTypeId()) return false;
    return flags == 0 || (obj->GetTypeFlags(0) & flags) != 0;
}

uint32_t cPObjBase::GetTypeFlags(int16_t typeId) const { return typeId == GetTypeId() ? uint32_t(kTypeIdMatch) : 0u; }

void cPObjBase::CopyFrom(const cPObjBase &other) {
    x = other.x;
    y = other.y;
}

cRectangl *cPObjBase::GetBounds() { return cRectangl::Temp(GetLeft(), GetTop(), GetWidth(), GetHeight()); }

int32_t cPObjBase::HitTest(int32_t px, int32_t py) {
    // All four edges count as inside. The virtual getters are used, so a symbol drawn from an
    // image is also hit on the one-unit margin around its picture.
    return GetLeft() <= px && px <= GetRight() && GetTop() <= py && py <= GetBottom() ? 1 : 0;
}

void cPObjBase::InvalidateBefore() {
    // The bounds are those of the outer unit, not just of this symbol. They go to redrawArea,
    // while InvalidateAfter collects into ownerRedrawArea.
    if (!cRedrawHold::Active()) AddRedrawArea(*GetOuterUnit(-1, 0)->GetBounds());
}

void cPObjBase::AddRedrawArea(const cRectangl &rect) { EditSession().redrawArea.Union(rect); }

void cPObjBase::InvalidateAfter() {
    if (!cRedrawHold::Active()) EditSession().ownerRedrawArea.Union(*GetOuterUnit(-1, 0)->GetBounds());
}

namespace {
int32_t gRedrawHolds = 0;
}  // namespace

// The covered symbol's own invalidation marks its extent before the hold
// starts and after it ends, so what moved inside is drawn again in full.
cPObjBase::cRedrawHold::cRedrawHold(cPObjBase *covered) : covered(covered) {
    // Marking must come before the count goes up, since InvalidateBefore does nothing while a hold
    // is active; the destructor lowers the count first for the same reason. In nested holds only
    // the outermost one marks its symbol, and a null symbol just suppresses invalidation.
    if (covered && gRedrawHolds == 0) covered->InvalidateBefore();
    ++gRedrawHolds;
}

cPObjBase::cRedrawHold::~cRedrawHold() {
    --gRedrawHolds;
    if (covered && gRedrawHolds == 0) covered->InvalidateBefore();
}

bool cPObjBase::cRedrawHold::Active() { return gRedrawHolds > 0; }

cGraphDvc *cPObjBase::SetCurrentWindow(cGraphDvc *window) {
    cGraphDvc *previous = gCurrentScoreWindow;
    gCurrentScoreWindow = window;
    return previous;
}

cGraphDvc *cPObjBase::SetOutputWindow(cGraphDvc *window) {
    cGraphDvc *previous = gOutputWindow;
    gOutputWindow = window;
    return previous;
}

void cPObjBase::RedrawWholeWindow() {
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return;
    }
    cGraphDvc &w = *gCurrentScoreWindow;
    // This replaces the area collected so far instead of joining it. The origin is negated to get
    // the window's corner: an origin of 20 gives a left edge of -20.
    EditSession().ownerRedrawArea = cRectangl(-w.GetOriginX(), -w.GetOriginY(), w.GetWidth(), w.GetHeight());
}

uint32_t cPObjBase::SetEditMode(uint32_t mode) {
    uint32_t previous = EditSession().editMode;
    EditSession().editMode = mode;
    if (EditSession().focus) EditSession().focus->OnEditModeChanged(int32_t(mode));
    return previous;
}

uint32_t cPObjBase::SetEditFlags(uint32_t flags) {
    uint32_t previous = EditSession().editFlags;
    EditSession().editFlags = flags;
    // The change word reports the changed flags and, always, the mode bits.
    if (EditSession().focus) EditSession().focus->OnEditModeChanged(int32_t((flags ^ previous) | kEditModeMask));
    return previous;
}

uint32_t cPObjBase::ChangeEditFlags(uint32_t set, uint32_t clear) {
    // A bit named in both set and clear ends up set, because clearing is applied to the old flags
    // only.
    return SetEditFlags(set | (EditSession().editFlags & ~clear));
}

int32_t cPObjBase::Setup(sCommandPrm *) { return gCurrentScoreWindow ? kNoSetup : 0; }

std::unique_ptr<sCommandPrm> cPObjBase::NewClassSetup() { return std::unique_ptr<sCommandPrm>(GetClassSetup(nullptr)); }

std::unique_ptr<sCommandPrm> cPObjBase::NewObjectSetup() {
    return std::unique_ptr<sCommandPrm>(GetObjectSetup(nullptr));
}

// The answer is found by building a setup record and discarding it; 0 means there is one.
tStatus cPObjBase::HasClassSetup() { return NewClassSetup() ? 0 : kFailed; }
tStatus cPObjBase::HasObjectSetup() { return NewObjectSetup() ? 0 : kFailed; }

tStatus cPObjBase::RunClassSetup(sCommandPrm *record) {
    // A record passed in stays the caller's, while a fetched one is freed on return. If neither
    // exists, Setup is called with null.
    std::unique_ptr<sCommandPrm> fetched = record ? nullptr : NewClassSetup();
    sCommandPrm *used = record ? record : fetched.get();
    const int32_t ran = Setup(used);
    // Tested before the plain success check, because kNoSetup would otherwise count as a completed
    // setup and store the record. A result of 0 becomes kFailed and stores nothing.
    if (ran == kNoSetup) return kNoSetup;
    return ran ? SetClassSetup(used) : kFailed;
}

tStatus cPObjBase::RunObjectSetup(sCommandPrm *record) {
    std::unique_ptr<sCommandPrm> fetched = record ? nullptr : NewObjectSetup();
    sCommandPrm *used = record ? record : fetched.get();
    const int32_t ran = Setup(used);
    if (ran == kNoSetup) return kNoSetup;
    return ran ? SetObjectSetup(used) : kFailed;
}

void cPObjBase::ExportImageKind(std::ostream &stream) { stream << "vector"; }

tStatus cPObjBase::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) { return in.GetErrorLatch(); }

int16_t sClassLineNumbers::Font(int32_t written) const {
    // With three fonts, 2 is the last number accepted; 3 or a negative number gives -1.
    return written >= 0 && size_t(written) < fonts.size() ? int16_t(fonts[size_t(written)]) : int16_t(-1);
}

int16_t sClassLineNumbers::ClassId(int32_t written) const {
    const auto found = classes.find(written);
    // An unknown number gives 0, which IsOfKind would take as any type.
    return found == classes.end() ? int16_t(0) : found->second;
}

uint8_t cPObjBase::SetRelocate(uint8_t on) {
    uint8_t previous = EditSession().relocate;
    EditSession().relocate = on;
    // The flag is stored even when there is no main window or menu yet; only the check mark is
    // skipped.
    if (gOpSys && gOpSys->GetMainWindow() && gMainMenu) {
        if (on)
            gMainMenu->CheckCommand(kRelocateCommand);
        else
            gMainMenu->UncheckCommand(kRelocateCommand);
    }
    return previous;
}

void cPObjBase::ShutDown() {
    FreeRegistry();
    // Once the table is gone, ForClass reports an invalid object and answers null, while
    // FindForClass answers null quietly.
    cShapeImg::DeleteTable();
    FreeCommandCopies();
}
