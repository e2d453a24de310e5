/*
 * Carries a command and its record to one object of the symbol tree and decides by a mask whether
 * that object takes it. SendCommand keeps a copy of the record in the edit session and hands over
 * to DeliverCommand, which goes through the target's owner when it has one and otherwise straight
 * to OnCommand. OnCommand asks the mask first and then picks the handler by command id.
 * RepeatCommand sends a fresh clone of the session's kept record through the same path.
 */
#include "document/commands.h"

#include <memory>

#include "document/owner_base.h"
#include "ui/view_port.h"

namespace {

// The clone is made before the slot lets go of its old record, so the record passed in may be the
// one the slot holds. A null record empties the slot.
void Keep(std::unique_ptr<sCommandPrm> &slot, const sCommandPrm *record) {
    slot.reset(record ? record->Clone() : nullptr);
}

// The tests of flags 0x1 to 0x20, each on the tested object.
struct sMaskTest {
    uint16_t flag;
    bool (*passes)(const sCommandMask &mask, cPObjBase &obj);
};

// A class id or type bits of 0 admit any object, and one shared type bit is enough. The position
// bounds are inclusive.
const sMaskTest kMaskTests[] = {
    {kMaskClassId, [](const sCommandMask &m, cPObjBase &o) { return m.classId == 0 || m.classId == o.GetTypeId(); }},
    {kMaskTypeBits, [](const sCommandMask &m, cPObjBase &o) { return m.typeBits == 0 || (m.typeBits & o.GetTypeFlags(0)); }},
    {kMaskMinX, [](const sCommandMask &m, cPObjBase &o) { return o.GetX() >= m.minX; }},
    {kMaskMaxX, [](const sCommandMask &m, cPObjBase &o) { return o.GetX() <= m.maxX; }},
    {kMaskMinY, [](const sCommandMask &m, cPObjBase &o) { return o.GetY() >= m.minY; }},
    {kMaskMaxY, [](const sCommandMask &m, cPObjBase &o) { return o.GetY() <= m.maxY; }},
};

}  // namespace

// With both bounds on the object's own position, the four bound flags admit only that exact
// position until the caller widens them.
sCommandMask::sCommandMask(cPObjBase *obj, uint16_t value) : flags(value), startObject(obj), stopObject(obj) {
    if (!obj) return;
    if (value & kMaskClassId) classId = obj->GetTypeId();
    if (value & kMaskTypeBits) typeBits = obj->GetTypeFlags(0);
    minX = maxX = obj->GetX();
    minY = maxY = obj->GetY();
}

// Negative answers reject the object; 0 and kMaskStartFound admit it. With flags 0x600 and start
// and stop the same object, earlier objects get kMaskBeforeStart, that object gets 0x200 and
// leaves the flags at 0xFFFF, and later ones get kMaskOver.
tStatus sCommandMask::Match(cPObjBase *obj) {
    if (flags == 0) return 0;
    // Must come before the single flag tests, since 0xFFFF has every one of their bits set.
    if (flags == kMaskPassOver) return kMaskOver;
    if (!obj) return kMaskMissed;
    cPObjBase *tested = (flags & kMaskOnOwner) ? obj->FindOwner(0, 0) : obj;
    if (!tested) return kMaskMissed;
    tStatus result = 0;
    if (flags & kMaskFromStart) {
        if (tested != startObject) return kMaskBeforeStart;
        flags &= uint16_t(~kMaskFromStart);
        result = kMaskStartFound;
    }
    if (flags & kMaskNthChild) {
        cPObjOwnBase *owner = tested->FindOwner(0, 0);
        // The class id and type bits narrow the count here even when their own flags are off.
        if (!owner || owner->NthChildOfKind(childIndex, classId, typeBits) != tested) result |= kMaskMissed;
    }
    for (const sMaskTest &test : kMaskTests)
        if ((flags & test.flag) && !test.passes(*this, *tested)) result |= kMaskMissed;
    // Comes last so that the stop object is itself still tested; only the objects after it are
    // passed over.
    if ((flags & kMaskUntilStop) && tested == stopObject) flags = kMaskPassOver;
    return result;
}

tStatus cPObjBase::MatchesMask(sCommandMask *mask) { return mask ? mask->Match(this) : 0; }

tStatus cPObjBase::SendCommand(cPObjBase *sender, int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                               cPObjBase *target) {
    // Copied before delivery writes the target into the record, so the kept copy has the target
    // the caller gave.
    SetLastCommand(record);
    return DeliverCommand(sender, commandId, mask, record, target);
}

tStatus cPObjBase::DeliverCommand(cPObjBase *sender, int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                  cPObjBase *target) {
    if (!target) target = sender;
    if (!target) return kFailed;
    if (record) record->target = target;
    tStatus result;
    cPObjOwnBase *owner = target->FindOwner(0, 0);
    auto *child = dynamic_cast<cPObjPoint *>(target);
    if (!owner || !child) {
        result = target->OnCommand(commandId, mask, record);
    } else {
        // The owner's per-child step may park a work object here; it must
        // release it in the closing call.
        void *state = nullptr;
        result = owner->CommandToChild(commandId, mask, record, child, nullptr, &state);
        // The closing call has no child and names the one just handled as the previous.
        owner->CommandToChild(commandId, mask, record, nullptr, child, &state);
        if (state) Error(kPointObjBlock);
    }
    if (sender) sender->InvalidateBefore();
    return result;
}

tStatus cPObjBase::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    // Only a negative answer refuses: a start just found is positive and goes on.
    if (MatchesMask(mask) < 0) return kFailed;
    switch (commandId) {
    // The casts are unchecked, so the sender must pair each id with its own record type.
    case kCmdExportText: return ExportText(static_cast<sCmdExpAsc *>(record));
    case kCmdImportText: return ImportText(static_cast<sCmdImpAsc *>(record));
    case kCmdSaveBinary: return SaveBinary(static_cast<sCmdFileSave *>(record));
    case kCmdCondense: return Condense(static_cast<sCmdCondense *>(record));
    case kCmdLoaded: return OnLoaded(static_cast<sCmdLoaded *>(record));
    default: return kFailed;
    }
}

tStatus cPObjBase::RepeatCommand(cEditSession &session) {
    const cSessionInUse inUse(session);
    tStatus result = kFailed;
    if (session.repeatCommand) {
        // A walk keeps its place in the record it is sent (the group it is
        // filling, the last note it left loose), and those symbols may be
        // gone by the next repeat: each repeat sends a fresh copy of the
        // command as it was first sent, and the kept one stays as it is.
        const std::unique_ptr<sCommandPrm> copy(session.repeatCommand->Clone());
        auto *owner = copy->commandId == kCmdCondense && IsOwner() ? static_cast<cPObjOwnBase *>(this) : nullptr;
        // A re-spacing starts afresh, with its gaps and choices, the way
        // the first one was started: through the owner, which may check it.
        if (owner) {
            const auto *spacing = static_cast<const sCmdCondense *>(copy.get());
            result = owner->SendCondense(spacing->gapX, spacing->gapY, nullptr, spacing->keepEmptySystems,
                                         spacing->keepMeasures);
        } else {
            // With nothing selected the target falls back to this object.
            result = SendCommand(this, copy->commandId, nullptr, copy.get(), session.selected);
        }
    }
    if (gCurrentScoreWindow) {
        cRectangl area = session.redrawArea;
        area.Union(session.ownerRedrawArea);
        gCurrentScoreWindow->InvalidateArea(area.Left(), area.Top(), area.Width(), area.Height());
    }
    ClearRedrawArea();
    ClearOwnerRedrawArea();
    return result;
}

void cPObjBase::SetLastCommand(const sCommandPrm *record) { Keep(EditSession().lastCommand, record); }
sCommandPrm *cPObjBase::GetLastCommand() { return EditSession().lastCommand.get(); }
void cPObjBase::SetRepeatCommand(const sCommandPrm *record) { Keep(EditSession().repeatCommand, record); }
sCommandPrm *cPObjBase::GetRepeatCommand() { return EditSession().repeatCommand.get(); }

void cPObjBase::FreeCommandCopies() {
    EditSession().lastCommand.reset();
    EditSession().repeatCommand.reset();
}
