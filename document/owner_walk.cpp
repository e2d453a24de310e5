// The owner's part in commands: its own share, then the walk over its
// children between the two hooks; the owner's records in the binary score
// file and the text form, where the children follow their owner; and the
// start of the re-spacing pass.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/document_root.h"
#include "document/guarded_edit.h"
#include "document/owner_base.h"
#include "document/page_breaks.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/remembered_cast.h"
#include "platform/version_word.h"
#include "ui/view_port.h"

namespace {

// The file being read is newer than this program.
bool FileVersionIsNewer() { return MaskVersion(gFileVersion) > MaskVersion(gProgramStatus.GetVersion()); }

constexpr int32_t kMaxLoadDepth = 256;
int32_t gLoadDepth = 0;

tStatus InvalidStream() {
    cPObjBase::ErrorInvalidStream();
    return kFailed;
}

}  // namespace

cPObjOwnBase::cLoadDepth::cLoadDepth() { ++gLoadDepth; }
cPObjOwnBase::cLoadDepth::~cLoadDepth() { --gLoadDepth; }
bool cPObjOwnBase::cLoadDepth::TooDeep() const { return gLoadDepth > kMaxLoadDepth; }

tStatus cPObjOwnBase::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                     cPObjPoint *previous, void **state) {
    if (!child) return previous ? AfterChildCommand(commandId, mask, record, child, previous, state) : kFailed;
    if (!previous) BeforeChildCommand(commandId, mask, record, child, previous, state);
    const bool plain = !child->IsOwner();
    const tStatus result = child->OnCommand(commandId, mask, record);
    // Owners end their own lines; a plain child's line ends here (a child
    // that left meanwhile may be gone and is not asked).
    if (commandId == kCmdExportText && plain && HoldsChild(child) && child->MatchesMask(mask) >= 0) {
        auto *r = static_cast<sCmdExpAsc *>(record);
        if (r && r->output) *r->output << '\n';
    }
    return result;
}

// Children of a text export are written one level deeper.
tStatus cPObjOwnBase::BeforeChildCommand(int16_t commandId, sCommandMask *, sCommandPrm *record, cPObjPoint *,
                                         cPObjPoint *, void **) {
    if (commandId == kCmdExportText && record) ++static_cast<sCmdExpAsc *>(record)->depth;
    return 0;
}

tStatus cPObjOwnBase::AfterChildCommand(int16_t commandId, sCommandMask *, sCommandPrm *record, cPObjPoint *,
                                        cPObjPoint *, void **) {
    if (commandId == kCmdExportText && record) --static_cast<sCmdExpAsc *>(record)->depth;
    return 0;
}

tStatus cPObjOwnBase::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    case kCmdExportText:
        if (MatchesMask(mask) >= 0) {
            auto *r = static_cast<sCmdExpAsc *>(record);
            if (ExportText(r) >= 0 && r && r->output) *r->output << " owns " << GetChildCount() << '\n';
        }
        break;
    case kCmdImportText: {
        auto *r = static_cast<sCmdImpAsc *>(record);
        if (ImportText(r) >= 0) ImportChildren(r, mask);
        // Errors stay in the reader's latch.
        return 0;
    }
    case kCmdSaveBinary: {
        // A record that could not be written (a refused count, a failed
        // write) fails the save; its children are not written behind it.
        const tStatus own = SaveBinary(static_cast<sCmdFileSave *>(record));
        if (own < 0) return own;
        break;
    }
    case kCmdLoaded: OnLoaded(static_cast<sCmdLoaded *>(record)); break;
    default: break;
    }
    return WalkChildren(commandId, mask, record);
}

// A replay of the export walk starts at a symbol deep in the score and stops
// at another: the children before the one that leads to the start and those
// after the stop are not walked at all, so that a replay costs what it
// plays, not the whole score.
uint16_t cPObjOwnBase::FirstChildToWalk(int16_t commandId, const sCommandMask *mask) {
    if (commandId != kCmdExport || !mask || mask->flags == kMaskPassOver || !(mask->flags & kMaskFromStart))
        return 0;
    for (const cPObjBase *o = mask->startObject; o; o = o->FindOwner(0, 0))
        if (o->FindOwner(0, 0) == this) {
            const int32_t index = FindChildIndex(o);
            return index < 0 ? 0 : uint16_t(index);
        }
    return 0;
}

tStatus cPObjOwnBase::WalkChildren(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    // A snapshot: children may leave (or delete themselves) while they get
    // the command; those are skipped.
    const uint16_t first = FirstChildToWalk(commandId, mask);
    const uint16_t count = GetChildSlots();
    std::vector<cPObjPoint *> snapshot(count - first);
    for (uint16_t i = first; i < count; ++i) snapshot[i - first] = GetChild(i);
    const bool stopsAtPassOver = commandId == kCmdExport && mask;
    cBinaryFileBase *file = nullptr;
    if (commandId == kCmdSaveBinary) file = record ? static_cast<sCmdFileSave *>(record)->file : nullptr;
    void *state = nullptr;
    cPObjPoint *previous = nullptr;
    tStatus result = 0;
    // Where the next entry is expected: an entry found there is still a
    // child (and the store has just fetched it, should it leave); any other
    // is looked up among the children.
    uint16_t cursor = first;
    for (cPObjPoint *entry : snapshot) {
        if (stopsAtPassOver && mask->flags == kMaskPassOver) break;
        if (!entry) continue;
        // Where the entry stood when it was found (kNoChildIndex: found by
        // the lookup, place unknown).
        uint16_t at = kNoChildIndex;
        if (GetChild(cursor) == entry) {
            at = cursor;
        } else if (cursor > 0 && GetChild(uint16_t(cursor - 1)) == entry) {
            at = --cursor;
        } else if (cursor < 0xFFFE && GetChild(uint16_t(cursor + 1)) == entry) {
            at = ++cursor;
        } else if (!HoldsChild(entry)) {
            continue;
        }
        if (cursor < 0xFFFE) ++cursor;
        if (commandId == kCmdSaveBinary) {
            if (!file) {
                ErrorInvalidStream();
                return kFailed;
            }
            if (!WriteU16(file, uint16_t(entry->GetTypeId())) || !WriteU16(file, entry->DataSize()))
                result = kFailed;
        }
        result = std::min(result, CommandToChild(commandId, mask, record, entry, previous, &state));
        // Most children stay where they stood: the entry still at its place
        // is held without the lookup, which costs a hash probe a child.
        if ((at != kNoChildIndex && GetChild(at) == entry) || HoldsChild(entry))
            previous = entry;
        else if (GetChildCount() > 0 && !(previous && HoldsChild(previous)))
            previous = GetChild(0);
    }
    return std::min(result, CommandToChild(commandId, mask, record, nullptr, previous, &state));
}

tStatus cPObjOwnBase::ExportText(sCmdExpAsc *record) { return ScaledObject::ExportText(record); }

tStatus cPObjOwnBase::ImportText(sCmdImpAsc *record) {
    cAsciiFile *in = record ? record->input : nullptr;
    if (!in) return kFailed;
    if (in->GetErrorLatch() < 0) return in->GetErrorLatch();
    return ScaledObject::ImportText(record);
}

tStatus cPObjOwnBase::ImportChildren(sCmdImpAsc *record, sCommandMask *mask) {
    cAsciiFile *in = record->input;
    // The same limit as for the binary file; the refusal stays in the
    // reader's latch, which ends the reading of every owner above.
    const cLoadDepth depth;
    if (depth.TooDeep()) return in->Refuse();
    in->Expect(u"owns");
    const uint16_t count = in->ReadUnsigned16();
    const int32_t own = record->depth;
    ++record->depth;
    BeginChildLoad();
    // A line that cannot be read costs only itself: it is skipped, counted
    // by the reader and never taken for a child.  The writer puts every line
    // one tab deeper than its owner's, so in such a text the children end at
    // the first line of a class that is not deeper than this owner's,
    // whatever the count said, and a line deeper still (a child of a line
    // that could not be read) is taken as a child here.  A text without tabs
    // has only the count to go by.  A section line ends the objects.
    uint16_t read = 0;
    while (in->GetErrorLatch() >= 0) {
        const int32_t lineDepth = in->NextLineDepth();
        if (lineDepth < 0) {
            // The text ended before the children it announced.
            if (read < count) in->Refuse(RC_STREAM_FAILED);
            break;
        }
        if (record->indented <= 0 && read >= count) break;
        const cAsciiFile::sMark line = in->Mark();
        if (in->PeekOnLine() == '[') {
            in->ReturnTo(line);
            break;
        }
        std::u16string name = in->ReadToken();
        // Debug-mode lines carry an object reference before the name.
        if (size_t close = name.find(u')'); close != std::u16string::npos) name.erase(0, close + 1);
        cPObjPoint *prototype = PrototypeByName(name.c_str());
        // A document holds symbols, never another document: the score file
        // cannot carry one inside another (the fonts its reader takes after
        // a document's children are written once, after the whole file), so
        // a nested one would be lost, or misread, by the first save and
        // reopening.  Its line is read as one of no class.  Asked of every
        // line: the cast's answer is kept per class.
        if (!prototype || RememberedCast<PointWindowObject>(prototype)) {
            in->SkipUnreadLine();
            continue;
        }
        if (record->indented < 0) record->indented = lineDepth > own ? 1 : 0;
        if (record->indented > 0 && lineDepth <= own) {
            in->ReturnTo(line);
            break;
        }
        // A staff stands in a document or a system; the walks of what a
        // score plays and of its layout look for staffs only there, so one
        // read inside another symbol (a bar line) would play otherwise
        // once the score is laid out and saved.  Its line too is read as
        // one of no class, its music going to this owner.
        const bool misplacedStaff = (prototype->GetTypeFlags(0) & kTypeStaff) &&
                                    !dynamic_cast<PointWindowObject *>(this) && !(GetTypeFlags(0) & kTypeStaff);
        if (misplacedStaff) {
            in->SkipUnreadLine();
            continue;
        }
        cPObjPoint *child = NewSameClassNamed(prototype);
        if (!child) break;
        if (child->OnCommand(kCmdImportText, mask, record) < 0) {
            delete child;
            break;
        }
        // A field that does not read, where the line can be done without,
        // costs that line as a line of no class does: the lines below it
        // are read as this owner's.
        if (in->GetErrorLatch() == RC_LINE_UNREAD) {
            delete child;
            in->ReturnTo(line);
            in->SkipUnreadLine();
            continue;
        }
        if (read < 0xFFFF) ++read;
        child->SetOwner(this);
        // A store without room has no place for it: it goes.
        if (!AddChild(child)) {
            child->SetOwner(nullptr);
            delete child;
        }
    }
    EndChildLoad();
    record->depth = own;
    return in->GetErrorLatch();
}

uint16_t cPObjOwnBase::DataSize() { return uint16_t(ScaledObject::DataSize() + 3); }

tStatus cPObjOwnBase::SaveBinary(sCmdFileSave *record) {
    cBinaryFileBase *file = record ? record->file : nullptr;
    if (!file) {
        ErrorInvalidStream();
        return kFailed;
    }
    // The count is 16 bits and 0xFFFF means none: 65,535 children or more
    // cannot be written, and a wrapped count would break the file behind it.
    const uint16_t count = GetChildCount();
    if (count >= 0xFFFF) {
        Error(kPointObjDataSize);
        record->refused = true;
        return kFailed;
    }
    if (ScaledObject::SaveBinary(record) < 0) return kFailed;
    return file->Write(&unit, 1) < 0 || !WriteU16(file, count) ? kFailed : 0;
}

tStatus cPObjOwnBase::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    const cLoadDepth depth;
    if (depth.TooDeep()) return InvalidStream();
    const uint32_t start = file ? file->GetPosition() : 0;
    tStatus result = ScaledObject::LoadBinary(file, size);
    if (result < 0) return result;
    uint8_t unitFlag = 0;
    uint16_t count = 0;
    if (!ReadBytes(file, &unitFlag, 1) || !ReadU16(file, count)) return kFailed;
    unit = unitFlag;
    if (size != DataSize() && FileVersionIsNewer()) return kFailed;
    const bool sized = MaskVersion(gFileVersion) >= kVersionPositions32;
    const bool relative = MaskVersion(gFileVersion) == 0x1000000;
    // The owner's own fields end within its record (its children follow
    // the record), and every child takes its header at least.
    if (sized && file->GetPosition() - start > size) return InvalidStream();
    if (sized && LoadFieldsAfterCount(file) < 0) return InvalidStream();
    if (sized && file->GetPosition() - start > size) return InvalidStream();
    if (uint32_t(count) * (sized ? 4 : 2) > file->BytesLeft()) return InvalidStream();
    ExpectChildren(count);
    BeginChildLoad();
    result = 0;
    for (uint16_t i = 0; i < count; ++i) {
        // The stream broke (it ended or failed) before a child header.
        uint16_t fileId = 0, childSize = size;
        if (file->HasIoError() || !ReadU16(file, fileId) || (sized && !ReadU16(file, childSize)) ||
            (sized && childSize > file->BytesLeft())) {
            result = InvalidStream();
            break;
        }
        const uint32_t childStart = file->GetPosition();
        const int16_t id = MapFileClassId(int16_t(fileId));
        cPObjPoint *prototype = id ? PrototypeById(id) : nullptr;
        if (!prototype) {
            // A class this program lacks: its record is skipped by its size.
            // (Before record sizes, the owner's own size stands in.)
            file->Seek(childStart + childSize);
            continue;
        }
        cPObjPoint *child = NewSameClassNamed(prototype);
        tStatus read = child ? child->LoadBinary(file, childSize) : kFailed;
        if (read >= 0 && (file->HasIoError() || file->GetPosition() > file->GetSize())) read = InvalidStream();
        if (read >= 0 && child->DataSize() != childSize && FileVersionIsNewer()) read = kFailed;
        // A leaf's fields end within its record, and the next record starts
        // right after it whatever the class read: on a sound file the same
        // place.  An owner's children follow its record, so an owner ends
        // where its last child ended.
        if (read >= 0 && sized && !child->IsOwner()) {
            if (file->GetPosition() - childStart > childSize)
                read = InvalidStream();
            else
                file->Seek(childStart + childSize);
        }
        if (read < 0) {
            delete child;
            result = read;
            break;
        }
        child->SetOwner(this);
        // Files of 1.0.0 store child positions relative to the owner.
        if (relative) child->MoveXY(x, y);
        if (!AddChild(child)) {
            child->SetOwner(nullptr);
            delete child;
        }
    }
    EndChildLoad();
    return result;
}

tStatus cPObjOwnBase::SendCondense(int32_t gapX, int32_t gapY, sCommandMask *mask, bool keepEmptySystems,
                                   bool keepMeasures) {
    sCmdCondense record;
    record.keepMeasures = keepMeasures;
    return SendCondenseRecord(record, gapX, gapY, mask, keepEmptySystems);
}

tStatus cPObjOwnBase::SendCondenseIn(sSpacingRun &run, int32_t gapX, int32_t gapY, sCommandMask *mask,
                                     bool keepEmptySystems, bool keepMeasures) {
    sCmdCondense record;
    record.keepMeasures = keepMeasures;
    record.spacing = &run;
    return SendCondenseRecord(record, gapX, gapY, mask, keepEmptySystems);
}

tStatus cPObjOwnBase::SendCondenseRecord(sCmdCondense &record, int32_t gapX, int32_t gapY, sCommandMask *mask,
                                         bool keepEmptySystems) {
    record.keepEmptySystems = keepEmptySystems;
    record.lastX = record.maxRight = x;
    record.lastOldX = kFailed;
    record.barClearX = kFailed;
    record.lastY = record.maxBottom = y;
    record.lastOldY = kFailed;
    record.gapX = gapX;
    record.gapY = gapY;
    // The printed page, as the pagination cuts the score into pages: a
    // child the pass would leave across a page's end starts the next page.
    const int32_t page = cPObjBreak::PageHeight();
    record.pageLimit = record.pageHeight = page > 0 ? page : kFailed;
    record.sentTo = this;
    // A pass starts the undo list afresh: its moves are no edits Ctrl+Z
    // could take back one by one.  Inside a command's transaction that is
    // the transaction's to do, which may instead make its whole step one
    // that reads the score back (hiding a part), the older steps kept in it.
    if (cGuardedEdit *open = EditSession().openEdit)
        open->AskForStep(eUndoStep::kFreshList);
    else if (auto &undo = EditSession().undo)
        undo->Clear();
    cRedrawHold hold(this);
    // The walks the pass sends on its way are no command of the user's:
    // the pass as it was asked for is the one Format > Repeat sends again
    // (a clone of it, which starts a pass of its own).
    const sCmdCondense asked(record);
    const tStatus result = SendCommand(this, kCmdCondense, mask, &record, EditSession().selected);
    SetLastCommand(&asked);
    return result;
}
