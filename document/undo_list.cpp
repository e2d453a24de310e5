#include "document/undo_list.h"

#include <iomanip>
#include <ostream>
#include <sstream>

#include "document/base_classes.h"
#include "document/document_root.h"
#include "foundation/text_util.h"

namespace {

// A deletion put back into a group, with the sibling it went back before.
struct sPutBack {
    cPObjGroup *group;
    cPObjPoint *symbol;
    const cPObjBase *next;
};

// The deletions a step has put back so far, while it gives them back; null
// outside a step.
std::vector<sPutBack> *gStepPutBack = nullptr;

// Whether the owner holds the symbol at any depth, by pointers alone.
bool HoldsDeep(cPObjPoint *owner, const cPObjPoint *symbol) {
    cPObjOwnBase *holder = AsOwner(owner);
    if (!holder) return false;
    for (uint16_t i = 0; i < holder->GetChildSlots(); ++i)
        if (cPObjPoint *c = holder->GetChild(i); c && (c == symbol || HoldsDeep(c, symbol))) return true;
    return false;
}

// The group's child that is the symbol or holds it (a unit that took it
// back as its member); null when the group has neither.
cPObjPoint *ChildStandingFor(cPObjGroup &group, const cPObjPoint *symbol) {
    for (uint16_t i = 0; i < group.GetChildSlots(); ++i)
        if (cPObjPoint *c = group.GetChild(i); c && (c == symbol || HoldsDeep(c, symbol))) return c;
    return nullptr;
}

// Block marks are where the user works, as a selection is: never recorded.
bool IsNeverRecorded(const cPObjBase *obj) { return obj && (obj->GetTypeFlags(0) & kTypeBlockMark); }

}  // namespace

tStatus cPointUndo::RecordDelete(cPObjPoint *obj) { return IsNeverRecorded(obj) ? 0 : Push(new cUndelete(obj)); }

tStatus cPointUndo::RecordMove(cPObjPoint *obj) { return IsNeverRecorded(obj) ? 0 : Push(new cUnMove(obj)); }

tStatus cPointUndo::RecordCreate(cPObjPoint *obj, bool madeWithMembers) {
    return IsNeverRecorded(obj) ? 0 : Push(new cUncreate(obj, madeWithMembers));
}

tStatus cPointUndo::RecordMovedAlong(const cPObjBase *created, cPObjPoint *moved, int32_t dy) {
    auto *creation = dynamic_cast<cUncreate *>(Newest());
    if (!creation || creation->RefersTo(created) != 0 || !moved) return kFailed;
    creation->AddMovedAlong(moved, dy);
    return 0;
}

void cPointUndo::RecordMovesAlong(const cPObjBase *dragged, const std::vector<cPObjPoint *> &along) {
    if (along.empty()) return;
    // The press's record of the dragged symbol comes out of the list and
    // goes into the step first; inside an open step it is a part already.
    std::unique_ptr<cUndelete> drag;
    if (!openStep && !records.empty() && records.back()->RefersTo(dragged) == 0) {
        drag.reset(records.back());
        records.pop_back();
    }
    const cOneStep step(this);
    if (drag) Push(drag.release());
    for (cPObjPoint *moved : along) RecordMove(moved);
}

tStatus cPointUndo::Push(cUndelete *record) {
    if (!record) return 0;
    press = nullptr;
    if (openStep) {
        openStep->Add(std::unique_ptr<cUndelete>(record));
        return 0;
    }
    if (records.Size() >= kMaxRecords) records.Delete(records.front());
    records.push_back(record);
    return 0;
}

tStatus cPointUndo::Undo() {
    press = nullptr;
    if (records.empty()) return 0;
    // Out of the list before it acts, so that whatever the record does to
    // the list meets it no more.
    std::unique_ptr<cUndelete> newest(records.back());
    records.pop_back();
    // A symbol put back is no symbol the user placed: a clef or key
    // signature taken into its staff again leaves the clef and key of new
    // staffs as they stand.
    const auto kept = gCurrentDocument ? gCurrentDocument->KeepForWalk() : nullptr;
    newest->Apply();
    // The bar numbering lays out the endings' brackets and the bar numbers
    // from the bar lines and the marks, and what a record puts or moves back
    // does not say so: the bars are numbered again, as after the edit.  A
    // line moved back may have left a page's end or come to lie across
    // one: the pages are cut again too.
    gDocumentFlags |= kDocumentBarsChanged | kDocumentNeedsPagination;
    return 0;
}

void cPointUndo::Clear() {
    press = nullptr;
    records.DeleteAll();
    if (openStep) openStep->TakeParts();
}

cPointUndo::cUndelete *cPointUndo::Newest() const {
    if (openStep) return openStep->IsEmpty() ? nullptr : openStep->Newest();
    return records.empty() ? nullptr : records.back();
}

tStatus cPointUndo::Purge(const cPObjBase *obj) {
    press = nullptr;
    if (openStep) openStep->PurgeParts(obj);
    for (int32_t i = records.Size() - 1; i >= 0; --i) {
        cUndelete *record = records[size_t(i)];
        if (record->RefersTo(obj) == 0) records.Delete(record);
    }
    return 0;
}

void cPointUndo::Dump(std::ostream &stream) const {
    for (const cUndelete *record : records) record->Dump(stream);
}

void cPointUndo::Named(const std::function<void(const cPObjBase *)> &visit) const {
    for (const cUndelete *record : records) record->Named(visit);
}

void cPointUndo::Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    press = nullptr;
    for (int32_t i = records.Size() - 1; i >= 0; --i) {
        if (records[size_t(i)]->Rename(to)) continue;
        while (i >= 0) records.Delete(records[size_t(i--)]);
    }
}

std::unique_ptr<cPointUndo> cPointUndo::TakeAll() {
    press = nullptr;
    auto taken = std::make_unique<cPointUndo>();
    taken->records.assign(records.begin(), records.end());
    records.RemoveAll();
    return taken;
}

void cPointUndo::PutBackOlder(cPointUndo &older) {
    press = nullptr;
    records.insert(records.begin(), older.records.begin(), older.records.end());
    older.records.RemoveAll();
    while (records.Size() > kMaxRecords) records.Delete(records.front());
}

void cPointUndo::DropNewestAbout(const cPObjBase *obj) {
    press = nullptr;
    if (!records.empty() && records.back()->RefersTo(obj) == 0) records.Delete(records.back());
}

void cPointUndo::DropUnmovedPress() {
    if (press && !records.empty() && records.back() == press) records.Delete(records.back());
    press = nullptr;
}

const cPointUndo::cUndelete *cPointUndo::GetRecord(int32_t index) const {
    return index >= 0 && index < records.Size() ? records[size_t(index)] : nullptr;
}

cPointUndo::cUndelete::cUndelete(cPObjPoint *obj) : object(obj), owner(obj ? obj->FindOwner(0, 0) : nullptr) {
    if (obj) objectTypeId = obj->GetTypeId();
    if (owner) {
        ownerX = owner->GetX();
        ownerY = owner->GetY();
        ownerTypeId = owner->GetTypeId();
        const int32_t at = owner->FindChildIndex(obj);
        if (at >= 0 && at < 0xFFFE) next = owner->GetChild(uint16_t(at + 1));
    }
}

cPointUndo::cUndelete::~cUndelete() {
    if (!object) return;
    object->SetOwner(nullptr);
    object->DeleteDependents();
    delete object;
}

cPObjOwnBase *cPointUndo::cUndelete::FindOwnerAgain() const {
    if (!object || !owner || !gCurrentDocument) return nullptr;
    // The document holds no link to itself among its descendants.
    cPObjOwnBase *found = owner == gCurrentDocument ? gCurrentDocument
                                                   : dynamic_cast<cPObjOwnBase *>(
                                                         gCurrentDocument->FindChild(owner, ownerX, ownerY));
    return found && found->GetTypeId() == ownerTypeId ? found : nullptr;
}

cPObjPoint *cPointUndo::cUndelete::FindObjectAgain() const {
    cPObjOwnBase *found = FindOwnerAgain();
    cPObjPoint *again = found ? found->FindChild(object, kNoPosition, kNoPosition) : nullptr;
    return again && again->GetTypeId() == objectTypeId ? again : nullptr;
}

tStatus cPointUndo::cUndelete::Validate() const { return FindOwnerAgain() ? 0 : kFailed; }

tStatus cPointUndo::cUndelete::RefersTo(const cPObjBase *obj) const {
    return object && object == obj ? 0 : kFailed;
}

tStatus cPointUndo::cUndelete::Apply() {
    cPObjOwnBase *into = FindOwnerAgain();
    if (!into) return 0;
    into->InvalidateBefore();
    // The owner takes the object, or the object goes (refused, or a unit
    // none of whose children is left to take back): it is not read again.
    cPObjPoint *handed = object;
    object = nullptr;
    handed->AttachTo(into);
    // A member sorts after those alike with it (a chord's member beside a
    // tied one at its height): it goes back before the one it preceded.
    // Only pointers are compared until the owner is found to hold it.
    if (auto *group = dynamic_cast<cPObjGroup *>(into); group && group->HoldsChild(handed)) {
        group->PlaceBeforeAlike(handed, next);
        if (gStepPutBack) gStepPutBack->push_back({group, handed, next});
    }
    into->InvalidateAfter();
    return 0;
}

void cPointUndo::cUndelete::Named(const std::function<void(const cPObjBase *)> &visit) const {
    if (owner) visit(owner);
    if (next) visit(next);
}

bool cPointUndo::cUndelete::Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    // The held object's own links into the document cannot be followed.
    if (object && object->NamesOthersWhenDetached()) return false;
    RenameOwner(to);
    return true;
}

void cPointUndo::cUndelete::RenameOwner(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    if (owner && owner != gCurrentDocument) owner = dynamic_cast<cPObjOwnBase *>(to(owner));
    if (next) next = to(next);
}

cCharString cPointUndo::cUndelete::Describe() const {
    cCharString text(TypeName());
    text += u": ";
    if (Validate() != 0) {
        text += u"invalid";
        return text;
    }
    text += object->GetClassName();
    text += u" @ ";
    text.AppendInt(object->x);
    text += u", ";
    text.AppendInt(object->y);
    return text;
}

void cPointUndo::cUndelete::Dump(std::ostream &stream) const {
    std::ostringstream line;
    line << std::left << std::setw(13) << ("\"" + NarrowAscii(TypeName()) + "\"") << std::right;
    line << "(" << std::hex << reinterpret_cast<uintptr_t>(object) << std::dec << ") ";
    if (Validate() != 0) {
        line << "invalid";
    } else {
        line << NarrowAscii(object->GetClassName()) << " @" << std::setw(4) << object->x << "," << std::setw(5)
             << object->y << ", ";
        cPObjBase::WriteObjectRef(line, owner);
    }
    stream << line.str() << '\n';
}

cPointUndo::cUnMove::cUnMove(cPObjPoint *obj) : cUndelete(obj), copy(cPObjPoint::NewSameClassNamed(obj)) {
    if (!copy) return;
    copy->Assign(*obj);
    copy->SetOwner(nullptr);
}

cPointUndo::cUnMove::~cUnMove() { object = nullptr; }

void cPointUndo::cUnMove::Named(const std::function<void(const cPObjBase *)> &visit) const {
    cUndelete::Named(visit);
    if (object) visit(object);
}

bool cPointUndo::cUnMove::Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    // The object belongs to the document: only its copy is held here.
    RenameOwner(to);
    if (object) object = dynamic_cast<cPObjPoint *>(to(object));
    return true;
}

tStatus cPointUndo::cUnMove::Validate() const { return FindObjectAgain() ? 0 : kFailed; }

tStatus cPointUndo::cUnMove::Apply() {
    if (Validate() != 0 || !copy) return 0;
    object->InvalidateBefore();
    object->RestoreFrom(*copy);
    RestoreOrder();
    object->InvalidateAfter();
    return 0;
}

// The end of the drag sorted the object into its owner at its new place,
// and the exports and playback follow that order.  Back at its old place it
// is sorted in again; sorting puts it after every symbol at that very point,
// so among those it goes back before the one it preceded.
void cPointUndo::cUnMove::RestoreOrder() {
    object->ReinsertInOwner();
    cPObjOwnBase *direct = object->FindOwner(0, 0);
    if (direct && direct == owner)
        if (auto *group = dynamic_cast<cPObjGroup *>(direct)) group->PlaceBeforeAlike(object, next);
}

cPointUndo::cUncreate::~cUncreate() { object = nullptr; }

void cPointUndo::cUncreate::Named(const std::function<void(const cPObjBase *)> &visit) const {
    cUndelete::Named(visit);
    if (object) visit(object);
    for (const sMovedAlong &m : movedAlong) visit(m.object);
}

bool cPointUndo::cUncreate::Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    RenameOwner(to);
    if (object) object = dynamic_cast<cPObjPoint *>(to(object));
    std::vector<sMovedAlong> kept;
    for (const sMovedAlong &m : movedAlong)
        if (const cPObjBase *again = to(m.object)) kept.push_back({again, m.typeId, m.dy});
    movedAlong = std::move(kept);
    return true;
}

tStatus cPointUndo::cUncreate::Validate() const { return FindObjectAgain() ? 0 : kFailed; }

void cPointUndo::cUncreate::AddMovedAlong(cPObjPoint *moved, int32_t dy) {
    if (moved && dy != 0) movedAlong.push_back({moved, moved->GetTypeId(), dy});
}

tStatus cPointUndo::cUncreate::Apply() {
    if (Validate() != 0) return 0;
    delete (whole ? object->cPObjPoint::Detach(0) : object->Detach(0));
    object = nullptr;
    for (const sMovedAlong &m : movedAlong) {
        cPObjPoint *again = gCurrentDocument ? gCurrentDocument->FindChild(m.object, kNoPosition, kNoPosition) : nullptr;
        if (!again || again->GetTypeId() != m.typeId) continue;
        again->InvalidateBefore();
        again->MoveXY(0, -m.dy);
        again->InvalidateAfter();
        // A staff of a system moved back: the system stands where its
        // staffs stand again.
        if (cPObjOwnBase *holder = again->FindOwner(0, 0)) holder->Recalculate();
    }
    return 0;
}

// --- One step of several records ---------------------------------------------

void cPointUndo::cUnStep::Add(std::unique_ptr<cUndelete> part) {
    if (part) parts.push_back(std::move(part));
}

cCharString cPointUndo::cUnStep::Describe() const {
    cCharString text(TypeName());
    text += u": ";
    if (Validate() != 0) {
        text += u"invalid";
        return text;
    }
    text.AppendInt(int32_t(parts.size()));
    text += u" symbols";
    return text;
}

void cPointUndo::cUnStep::Dump(std::ostream &stream) const {
    std::ostringstream line;
    line << std::left << std::setw(13) << ("\"" + NarrowAscii(TypeName()) + "\"") << std::right;
    if (Validate() != 0)
        line << "invalid";
    else
        line << parts.size() << " symbols";
    stream << line.str() << '\n';
}

tStatus cPointUndo::cUnStep::RefersTo(const cPObjBase *obj) const {
    for (const auto &part : parts)
        if (part->RefersTo(obj) == 0) return 0;
    return kFailed;
}

tStatus cPointUndo::cUnStep::Validate() const {
    for (const auto &part : parts)
        if (part->Validate() == 0) return 0;
    return kFailed;
}

tStatus cPointUndo::cUnStep::Apply() {
    if (Validate() != 0) return 0;
    // Each part out of the step before it acts, newest first: a unit put
    // back takes its member from where the newer part put it.
    std::vector<sPutBack> putBack;
    const bool outermost = !gStepPutBack;
    if (outermost) gStepPutBack = &putBack;
    while (!parts.empty()) {
        std::unique_ptr<cUndelete> part = std::move(parts.back());
        parts.pop_back();
        part->Apply();
    }
    if (!outermost) return 0;
    gStepPutBack = nullptr;
    // An older part that gives a unit (a tie's begin or link) back around
    // its note takes the note out of its place, and the unit sorts after
    // the members alike with it (an untied note at its height in a chord):
    // what stands for each symbol put back goes before the sibling the
    // symbol preceded once all are back.  Found by pointers alone.
    // The group then stands over its members as they are back.
    for (const sPutBack &p : putBack)
        if (cPObjPoint *standing = ChildStandingFor(*p.group, p.symbol)) {
            p.group->PlaceBeforeAlike(standing, p.next);
            p.group->Recalculate();
        }
    return 0;
}

void cPointUndo::cUnStep::Named(const std::function<void(const cPObjBase *)> &visit) const {
    for (const auto &part : parts) part->Named(visit);
}

bool cPointUndo::cUnStep::Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) {
    bool followed = true;
    for (auto &part : parts) followed = part->Rename(to) && followed;
    return followed;
}

bool cPointUndo::cUnStep::PurgeParts(const cPObjBase *obj) {
    const size_t before = parts.size();
    for (size_t i = parts.size(); i-- > 0;)
        if (parts[i]->RefersTo(obj) == 0) parts.erase(parts.begin() + std::ptrdiff_t(i));
    return parts.size() != before;
}

cPointUndo::cUndelete *cPointUndo::CloseStep() {
    std::unique_ptr<cUnStep> step = std::move(openStep);
    if (!step || step->IsEmpty()) return nullptr;
    if (step->PartCount() > 1) return step.release();
    // A step of one record is that record.
    std::vector<std::unique_ptr<cUndelete>> parts = step->TakeParts();
    return parts.front().release();
}

cPointUndo::cOneStep::cOneStep(cPointUndo *undoList, const char16_t *name) : list(undoList) {
    if (!list) return;
    if (list->stepDepth++ == 0) list->openStep = std::make_unique<cUnStep>(name);
}

cPointUndo::cOneStep::~cOneStep() {
    if (!list || --list->stepDepth > 0) return;
    list->Push(list->CloseStep());
}
