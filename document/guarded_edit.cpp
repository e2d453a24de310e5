#include "document/guarded_edit.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "document/document_root.h"
#include "document/edit_session.h"
#include "document/layout_undo.h"
#include "document/undo_list.h"

std::vector<int32_t> PathInTree(const cPObjBase *symbol) {
    std::vector<int32_t> path;
    for (auto *p = dynamic_cast<cPObjPoint *>(const_cast<cPObjBase *>(symbol)); p;) {
        cPObjOwnBase *up = p->FindOwner(0, 0);
        if (!up) break;
        path.insert(path.begin(), up->FindChildIndex(p));
        p = up;
    }
    return path;
}

cPObjPoint *AtPathInTree(PointWindowObject &root, const std::vector<int32_t> &path) {
    cPObjPoint *at = nullptr;
    cPObjOwnBase *in = &root;
    for (int32_t index : path) {
        at = in && index >= 0 && index < in->GetChildSlots() ? in->GetChild(uint16_t(index)) : nullptr;
        in = AsOwner(at);
    }
    return at;
}

cHistoryPlaces::cHistoryPlaces(PointWindowObject &document, const cPointUndo *history) {
    if (!history) return;
    // The records' objects are only compared: one may be gone since.
    history->Named([&](const cPObjBase *obj) { paths.emplace(obj, std::vector<int32_t>()); });
    size_t found = 0;
    std::vector<int32_t> path;
    auto walk = [&](auto &&self, cPObjOwnBase &owner) -> void {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots && found < paths.size(); ++i) {
            cPObjPoint *child = owner.GetChild(i);
            if (!child) continue;
            path.push_back(i);
            if (const auto at = paths.find(child); at != paths.end() && at->second.empty()) {
                at->second = path;
                ++found;
            }
            if (child->IsOwner()) self(self, static_cast<cPObjOwnBase &>(*child));
            path.pop_back();
        }
    };
    walk(walk, document);
    for (auto at = paths.begin(); at != paths.end();) at = at->second.empty() ? paths.erase(at) : std::next(at);
}

void cHistoryPlaces::Follow(PointWindowObject &document, cPointUndo &history) const {
    history.Rename([&](const cPObjBase *obj) -> cPObjBase * {
        if (obj == &document) return &document;
        const auto at = paths.find(obj);
        return at == paths.end() ? nullptr : AtPathInTree(document, at->second);
    });
}

cKeptScore::cKeptScore(PointWindowObject &doc, size_t expectedBytes)
    : document(&doc), selectedPath(PathInTree(EditSession().selected)) {
    // Writing the score file ends every block mark, as a saved file keeps
    // none; keeping a score must leave it as it stands, so a score with
    // marks is kept as its text form.
    if (!doc.HoldsTypeDeep(kTypeBlockMark)) kept = doc.ComposeScoreFile(expectedBytes);
    asFile = !kept.empty();
    if (!asFile) kept = doc.ComposeTextForm();
}

cKeptScore cKeptScore::TextFormOf(PointWindowObject &doc) {
    cKeptScore kept;
    kept.document = &doc;
    kept.kept = doc.ComposeTextForm();
    kept.selectedPath = PathInTree(EditSession().selected);
    return kept;
}

bool cKeptScore::SameAs(PointWindowObject &doc) const {
    if (kept.empty()) return false;
    // Composing the score file would end the marks the command left.
    if (asFile) return !doc.HoldsTypeDeep(kTypeBlockMark) && doc.ComposeScoreFile(kept.size()) == kept;
    return doc.ComposeTextForm() == kept;
}

tStatus cKeptScore::Restore(bool selectAgain) {
    if (!document || kept.empty()) return kFailed;
    cEditSession &session = EditSession();
    session.selected = session.focus = session.hover = nullptr;
    const tStatus result = asFile ? document->RestoreScoreFile(kept) : document->RestoreTextForm(kept);
    if (selectAgain) session.selected = selectedPath.empty() ? nullptr : AtPathInTree(*document, selectedPath);
    document->SettleAfterReadBack();
    return result;
}

cGuardedEdit::cGuardedEdit(cEditSession &in, PointWindowObject &doc, cMusicRule how, eUndoStep undoStep,
                           size_t expectedRows)
    : session(&in),
      document(&doc),
      rule(std::move(how)),
      step(undoStep),
      expected(expectedRows),
      before(cPlayedMusic::Of(doc, expectedRows)),
      // A score plays about one note a symbol, and a symbol's record takes
      // a few tens of bytes.
      kept(doc, expectedRows * 32),
      outer(std::exchange(in.openEdit, this)) {
    std::unique_ptr<cPointUndo> &undo = session->undo;
    // Inside another transaction, what this one's command does to the list
    // becomes the outer one's step.
    if (outer && step != eUndoStep::kOwnRecords) {
        outer->step = std::max(outer->step, step);
        step = eUndoStep::kOwnRecords;
    }
    if (!undo || undo->GetRecordCount() == 0) return;
    named = cHistoryPlaces(doc, undo.get());
    // A command that starts the list afresh (its launcher may clear it)
    // runs with an empty one; the list as it stood waits aside.
    if (step == eUndoStep::kFreshList)
        history = std::exchange(undo, std::make_unique<cPointUndo>());
    else
        recordsBefore = undo->GetRecordCount();
}

cGuardedEdit::~cGuardedEdit() {
    // Ended without a finish, the command left the symbols the list names
    // where they stood.
    if (history) session->undo = std::move(history);
    session->openEdit = outer;
}

void cGuardedEdit::AskForStep(eUndoStep wanted) {
    cGuardedEdit *owner = this;
    while (owner->outer) owner = owner->outer;
    owner->step = std::max(owner->step, wanted);
}

bool cGuardedEdit::Holds() {
    now = cPlayedMusic::Of(*document, expected ? expected : before.Size());
    return rule.Keeps(before, now);
}

void cGuardedEdit::TakeBack(bool selectAgain) {
    // Reading a score empties the undo list: the history waits aside.
    std::unique_ptr<cPointUndo> &undo = session->undo;
    std::unique_ptr<cPointUndo> older = std::move(history);
    if (!older && undo) {
        older = std::exchange(undo, std::make_unique<cPointUndo>());
        older->KeepOldest(recordsBefore);
    }
    if (undo) undo = std::make_unique<cPointUndo>();
    kept.Restore(selectAgain);
    if (older) {
        named.Follow(*document, *older);
        undo = std::move(older);
        // The records now name the symbols just read back: a command run
        // again and taken back again (Spacing's retries) reads the score
        // back once more, and the places must know these symbols then.
        named = cHistoryPlaces(*document, undo.get());
    }
    // Run again, the command sets the list aside again.
    if (step == eUndoStep::kFreshList && undo && undo->GetRecordCount() > 0)
        history = std::exchange(undo, std::make_unique<cPointUndo>());
}

void cGuardedEdit::TellNotDone() { EditSession().commandTakenBack = true; }

bool cGuardedEdit::Unchanged() const { return kept.SameAs(*document); }

void cGuardedEdit::LeaveStep(const tStepMaker &makeStep) {
    std::unique_ptr<cPointUndo> &undo = session->undo;
    history.reset();
    if (!undo) return;
    switch (step) {
    case eUndoStep::kOwnRecords: return;
    case eUndoStep::kFreshList: undo->Clear(); return;
    case eUndoStep::kWholeScore: {
        // A maker that makes none leaves the records the command made.
        std::unique_ptr<cUnLayout> made =
            makeStep ? makeStep(std::move(kept)) : std::make_unique<cUnLayout>(std::move(kept));
        if (!made) return;
        // The step reads back the whole score, the command's own records
        // with it.  The score read back replaces every symbol the older
        // steps name: they wait in the step, known by where their symbols
        // stood, and are the list's steps again once it is undone.
        undo->KeepOldest(recordsBefore);
        made->HoldOlderSteps(*undo, std::move(named));
        undo->Push(made.release());
        return;
    }
    }
}

eEditEnd cGuardedEdit::Finish(bool selectAgain, const tStepMaker &makeStep) {
    if (commandRan) commandRan(*document);
    if (!Holds()) {
        TakeBack(selectAgain);
        // Inside another command, that command is judged and told.
        if (!outer) TellNotDone();
        return eEditEnd::kTakenBack;
    }
    if (Unchanged()) {
        // The score as it was; the list too.  A command that set the list
        // aside may have made its symbols anew, which the list's records
        // would no longer find: the score stands as it was kept, so each
        // record follows the symbol standing where its own stood.  Reading
        // the kept score back would replace every symbol for nothing.
        if (history) {
            named.Follow(*document, *history);
            session->undo = std::move(history);
        }
        // A command whose step would have read the whole score back leaves
        // no step; the records it made on the way (a drag's steps, each
        // put back) would have gone into that step, and go with it.
        if (step == eUndoStep::kWholeScore && session->undo) session->undo->KeepOldest(recordsBefore);
        return eEditEnd::kNothingToDo;
    }
    document->PutListsInOrder();
    LeaveStep(makeStep);
    return eEditEnd::kDone;
}

eEditEnd cGuardedEdit::FinishJudged(bool held) {
    if (!held) {
        // Inside another command, that command is judged and told.
        if (!outer) TellNotDone();
        return eEditEnd::kTakenBack;
    }
    document->PutListsInOrder();
    LeaveStep({});
    return eEditEnd::kDone;
}

eEditEnd cGuardedEdit::Run(PointWindowObject &document, const cMusicRule &rule, const std::function<void()> &command,
                           eUndoStep step) {
    return Run(EditSession(), document, rule, command, step);
}

eEditEnd cGuardedEdit::Run(cEditSession &session, PointWindowObject &document, const cMusicRule &rule,
                           const std::function<void()> &command, eUndoStep step) {
    cGuardedEdit guard(session, document, rule, step);
    command();
    return guard.Finish();
}

namespace {

// The other ends of the groups (ties, beams, tuplets) that a symbol among
// `symbols`, or one held by them, ends, where those ends are not among
// them: the groups the taking out cuts.
std::vector<cPObjPoint *> OtherEndsCut(const std::vector<cPObjPoint *> &symbols) {
    std::unordered_set<const cPObjBase *> inside;
    std::vector<cPObjBase *> ends;
    auto collect = [&](auto &&self, cPObjPoint *symbol) -> void {
        if (!symbol || !inside.insert(symbol).second) return;
        ends.push_back(symbol);
        if (cPObjOwnBase *owner = AsOwner(symbol))
            for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) self(self, owner->GetChild(i));
    };
    for (cPObjPoint *symbol : symbols) collect(collect, symbol);
    std::vector<cPObjPoint *> cut;
    std::unordered_set<const cPObjBase *> told;
    for (cPObjBase *end : ends)
        end->ForEachOtherEnd([&](cPObjBase *other) {
            auto *point = dynamic_cast<cPObjPoint *>(other);
            if (point && !inside.count(other) && told.insert(other).second) cut.push_back(point);
        });
    return cut;
}

// The earliest start among the rows a share tells, or the largest time.
uint32_t FirstStartOf(const cPlayedMusic::sShare &share) {
    uint32_t first = std::numeric_limits<uint32_t>::max();
    for (const auto *rows : {&share.with, &share.without})
        if (!rows->empty()) first = std::min(first, rows->front().start);
    return first;
}

}  // namespace

eEditEnd cGuardedEdit::RunTakingOut(PointWindowObject &document, const std::vector<cPObjPoint *> &symbols,
                                    const std::function<void()> &command, const tStepMaker &makeStep) {
    cGuardedEdit guard(EditSession(), document, cMusicRule::Same(),
                       makeStep ? eUndoStep::kWholeScore : eUndoStep::kOwnRecords);
    std::vector<cMusicRule> ways;
    for (const bool emptyHolders : {false, true}) {
        cPlayedMusic::sShare share = cPlayedMusic::ShareOf(document, symbols, guard.before, emptyHolders);
        ways.push_back(cMusicRule::AllBut(std::move(share.with), std::move(share.without)));
    }
    // A cut group's notes that stay may play otherwise from the group's
    // first note on, however early it starts: the cut-off is the earliest
    // row of the share of the symbols and the cut groups' other ends.
    if (std::vector<cPObjPoint *> reach = OtherEndsCut(symbols); !reach.empty()) {
        reach.insert(reach.end(), symbols.begin(), symbols.end());
        uint32_t first = std::numeric_limits<uint32_t>::max();
        for (const bool emptyHolders : {false, true})
            first = std::min(first, FirstStartOf(cPlayedMusic::ShareOf(document, reach, guard.before, emptyHolders)));
        ways.push_back(cMusicRule::SameBefore(first));
    }
    guard.rule = cMusicRule::AnyOf(std::move(ways));
    command();
    return guard.Finish(true, makeStep);
}

eEditEnd cGuardedEdit::RunPuttingIn(PointWindowObject &document,
                                    const std::function<std::vector<cPObjPoint *>()> &command) {
    cGuardedEdit guard(EditSession(), document, cMusicRule::Same());
    const std::vector<cPObjPoint *> symbols = command();
    cPlayedMusic::sShare share =
        cPlayedMusic::ShareOf(document, symbols, cPlayedMusic::Of(document, guard.before.Size()), false);
    // Put in, the symbols bring their rows and move those after them.
    guard.rule = cMusicRule::AllBut(std::move(share.without), std::move(share.with));
    return guard.Finish();
}
